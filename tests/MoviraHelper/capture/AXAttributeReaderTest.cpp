#include "MoviraHelper/capture/AXAttributeReader.h"

#include <gtest/gtest.h>

#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

using kit::Value;

namespace {

class AXAttributeReaderTest : public capture_testing::DesktopTest {
protected:
    std::shared_ptr<kit::SimulatedApplication> m_app = app("com.example.App");
    std::shared_ptr<kit::SimulatedElement> m_window = addWindow(m_app,
        { { kit::kAXTitleAttribute, "Report" }, { kit::kAXPositionAttribute, kit::Point { 100, 50 } },
            { kit::kAXSizeAttribute, kit::Size { 200, 100 } }, { "AXCount", 3 } });
};

TEST_F(AXAttributeReaderTest, ReadsValuesAndGivesNoneForEveryFailure)
{
    auto element = handle(m_window);
    EXPECT_EQ(AXAttributeReader::value(element, kit::kAXTitleAttribute), Value("Report"));
    EXPECT_EQ(AXAttributeReader::textValue(element, kit::kAXTitleAttribute), "Report");
    EXPECT_EQ(AXAttributeReader::textValue(element, "AXCount"), std::nullopt);
    EXPECT_EQ(AXAttributeReader::role(element), kit::kAXWindowRole);
    EXPECT_EQ(AXAttributeReader::value(element, "AXMissing"), std::nullopt);
    EXPECT_EQ(AXAttributeReader::value(nullptr, kit::kAXTitleAttribute), std::nullopt);
    auto parent = AXAttributeReader::parent(element);
    ASSERT_TRUE(parent);
    EXPECT_EQ(AXAttributeReader::role(parent), kit::kAXApplicationRole);
    EXPECT_EQ(AXAttributeReader::parent(parent), nullptr);

    m_app->setAnswers(false);
    EXPECT_EQ(AXAttributeReader::value(element, kit::kAXTitleAttribute), std::nullopt);
    m_app->setAnswers(true);
    m_desktop->setAccessibilityTrusted(false);
    EXPECT_EQ(AXAttributeReader::role(element), std::nullopt);
    EXPECT_EQ(AXAttributeReader::parent(element), nullptr);
}

TEST_F(AXAttributeReaderTest, GeometryIsZeroWhenMissingAndTheFrameIsFlippedAgainstTheFirstScreen)
{
    auto element = handle(m_window);
    EXPECT_EQ(AXAttributeReader::size(element), (kit::Size { 200, 100 }));
    EXPECT_EQ(AXAttributeReader::origin(element), (kit::Point { 100, 50 }));
    // 900 high: a window 50 below the top and 100 high lies 750 above the bottom.
    EXPECT_EQ(AXAttributeReader::frame(element), kit::Rect(100, 750, 200, 100));

    auto bare = handle(m_window->addChild(kit::kAXGroupRole, { { kit::kAXSizeAttribute, kit::Size { 5, 5 } } }));
    EXPECT_EQ(AXAttributeReader::origin(bare), (kit::Point {}));
    EXPECT_EQ(AXAttributeReader::frame(bare), kit::Rect());
    EXPECT_EQ(AXAttributeReader::size(handle(m_app->accessibility())), (kit::Size {}));
}

TEST_F(AXAttributeReaderTest, TextIsWrittenAsTheTypeOfTheCurrentValue)
{
    struct Case {
        char const* name;
        Value current;
        std::string text;
        Value expected;
    };
    Case const cases[] = {
        { "text", "old", "new", "new" },
        { "integer", 3, "2.5", 2.5 },
        { "double", 1.0, "7", 7.0 },
        { "number from a text without one", 1.0, "abc", 0.0 },
        { "bool", false, "1", true },
        { "bool from zero", true, "0", false },
        { "point", kit::Point { 1, 2 }, "x=3 y=4.5", kit::Point { 3, 4.5 } },
        { "size", kit::Size { 1, 2 }, "w=30 h=40", kit::Size { 30, 40 } },
        { "rect", kit::Rect(1, 2, 3, 4), "x=5 y=6 w=7 h=8", kit::Rect(5, 6, 7, 8) },
        { "range", kit::Range { 1, 2 }, "pos=3 len=9", kit::Range { 3, 9 } },
        { "point that does not parse", kit::Point { 1, 2 }, "x=3", kit::Point { 1, 2 } },
        { "rect given as a point", kit::Rect(1, 2, 3, 4), "x=5 y=6", kit::Rect(1, 2, 3, 4) },
        { "array is never written", Value::Array { 1 }, "1", Value::Array { 1 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        m_window->setAttribute("AXTarget", c.current);
        AXAttributeReader::setTextValue(handle(m_window), "AXTarget", c.text);
        EXPECT_EQ(m_window->attribute("AXTarget"), c.expected);
    }
}

TEST_F(AXAttributeReaderTest, TextIsNotWrittenWithoutACurrentValue)
{
    // The element has the attribute but no value: a write would be accepted, so none is made.
    m_window->setAttribute(kit::kAXValueAttribute, Value());
    AXAttributeReader::setTextValue(handle(m_window), kit::kAXValueAttribute, "1");
    EXPECT_EQ(m_window->attribute(kit::kAXValueAttribute), Value());
}

TEST_F(AXAttributeReaderTest, NumbersAreWrittenAsGiven)
{
    m_window->setAttribute("AXManualAccessibility", false);
    AXAttributeReader::setNumberValue(handle(m_window), "AXManualAccessibility", Value(true));
    EXPECT_EQ(m_window->attribute("AXManualAccessibility"), Value(true));
    AXAttributeReader::setNumberValue(nullptr, "AXManualAccessibility", Value(1));
}

}
