#include "MoviraHelper/capture/AXAttributeReader.h"

#include <gtest/gtest.h>

#include "kit/testing/CountingAccessibilityBackend.h"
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

namespace {

// Each tick hands the capture a new application handle; what it reads from there on is kept
// until something on the desktop changes.
class AXAttributeReaderMemoTest : public AXAttributeReaderTest {
protected:
    AXAttributeReaderMemoTest() { m_window->setAttributeError(kit::kAXDocumentAttribute, kit::AXError::NoValue); }

    kit::AXElementRef window() const
    {
        auto application = AXAttributeReader::remembered(kit::AXElement::application(m_app->processIdentifier()).value());
        auto windows = AXAttributeReader::value(application, kit::kAXWindowsAttribute);
        if (!windows || windows->arrayPointer()->empty())
            return nullptr;
        return kit::AXElement::fromValue(windows->arrayPointer()->front());
    }

    // The window's title and document as one tick reads them, and how many calls that took.
    std::pair<std::optional<std::string>, std::int64_t> tick() const
    {
        auto before = m_counting->counts().attributeReads.load();
        auto handle = window();
        auto title = AXAttributeReader::textValue(handle, kit::kAXTitleAttribute);
        (void)AXAttributeReader::textValue(handle, kit::kAXDocumentAttribute);
        (void)AXAttributeReader::role(handle);
        return { title, m_counting->counts().attributeReads.load() - before };
    }

    std::shared_ptr<capture_testing::CountingAccessibilityBackend> m_counting
        = capture_testing::CountingAccessibilityBackend::installOver(m_desktop);
};

TEST_F(AXAttributeReaderMemoTest, AnUnchangedWindowIsReadOnce)
{
    EXPECT_EQ(tick(), std::pair(std::optional<std::string>("Report"), std::int64_t(4)));
    EXPECT_EQ(tick(), std::pair(std::optional<std::string>("Report"), std::int64_t(0)));
    EXPECT_EQ(tick(), std::pair(std::optional<std::string>("Report"), std::int64_t(0)));
}

TEST_F(AXAttributeReaderMemoTest, AnyChangeOnTheDesktopIsReadAgain)
{
    (void)tick();
    m_window->setAttribute(kit::kAXTitleAttribute, "Budget");
    EXPECT_EQ(tick(), std::pair(std::optional<std::string>("Budget"), std::int64_t(4)));

    // The program's own write, in the middle of a tick, is seen by the next read.
    AXAttributeReader::setTextValue(window(), kit::kAXTitleAttribute, "Plan");
    EXPECT_EQ(AXAttributeReader::textValue(window(), kit::kAXTitleAttribute), "Plan");

    app("com.example.Other");
    EXPECT_EQ(tick(), std::pair(std::optional<std::string>("Plan"), std::int64_t(4)));
}

TEST_F(AXAttributeReaderMemoTest, FailuresThatMayPassAreAskedAgain)
{
    (void)tick();
    m_app->setAnswers(false);
    auto waited = m_desktop->secondsSpentWaiting();
    EXPECT_EQ(tick(), std::pair(std::optional<std::string>(), std::int64_t(1)));
    EXPECT_EQ(tick(), std::pair(std::optional<std::string>(), std::int64_t(1)));
    EXPECT_GT(m_desktop->secondsSpentWaiting(), waited);
    m_app->setAnswers(true);
    EXPECT_EQ(tick(), std::pair(std::optional<std::string>("Report"), std::int64_t(4)));
}

TEST_F(AXAttributeReaderMemoTest, ElementsNotReachedFromARememberedOneAreReadEveryTime)
{
    (void)tick();
    auto element = handle(m_window);
    auto before = m_counting->counts().attributeReads.load();
    EXPECT_EQ(AXAttributeReader::role(element), kit::kAXWindowRole);
    EXPECT_EQ(AXAttributeReader::role(element), kit::kAXWindowRole);
    EXPECT_EQ(m_counting->counts().attributeReads - before, 2);
}

}
