#include "MoviraHelper/capture/SkypeInfoExtractor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "tests/MoviraHelper/capture/AdvancedAccessibilityProbe.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"
#include "tests/MoviraHelper/capture/CountingAccessibilityBackend.h"

namespace {

using Path = std::vector<std::string>;
using Element = std::shared_ptr<kit::SimulatedElement>;

class SkypeInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    SkypeInfoExtractorTest() { m_skype->accessibility()->setAttribute(kAXEnhancedUserInterfaceAttribute, false); }

    // A window whose web area holds, two groups down, the container the rules read.
    Element addConversationWindow(Element& container)
    {
        auto window = addWindow(m_skype);
        auto webArea = window->addChild(kit::kAXScrollAreaRole)->addChild(kAXWebAreaRole);
        auto outer = webArea->addChild(kit::kAXGroupRole);
        outer->addChild(kit::kAXStaticTextRole);
        container = outer->addChild(kit::kAXGroupRole);
        return window;
    }

    static void addDescribedButton(Element const& parent, std::optional<std::string> help,
        std::optional<std::string> description)
    {
        kit::Value::Dictionary attributes;
        if (help)
            attributes[kit::kAXHelpAttribute] = *help;
        if (description)
            attributes[kit::kAXDescriptionAttribute] = *description;
        parent->addChild(kit::kAXButtonRole, std::move(attributes));
    }

    static void addHeading(Element const& container, std::string const& title)
    {
        container->addChild(kAXHeadingRole, { { kit::kAXTitleAttribute, title } });
    }

    // A button with this help text whose visible label is the static text in its first group.
    static void addLabelledButton(Element const& inner, std::optional<std::string> help,
        std::optional<std::string> label)
    {
        kit::Value::Dictionary attributes;
        if (help)
            attributes[kit::kAXHelpAttribute] = *help;
        auto button = inner->addChild(kit::kAXButtonRole, std::move(attributes));
        auto group = button->addChild(kit::kAXGroupRole);
        if (label)
            group->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, *label } });
    }

    std::shared_ptr<MVActivity> activityOf(std::vector<Element> const& windows)
    {
        auto made = activity(m_skype, windows);
        made->details()->setPathComponents(m_untouched);
        return made;
    }

    std::shared_ptr<kit::SimulatedApplication> m_skype = app("com.skype.skype", "Skype");
    capture_testing::AdvancedAccessibilityProbe m_probe { m_home.root() };
    Path const m_untouched { "untouched" };
};

TEST_F(SkypeInfoExtractorTest, TheRulesAreTriedInOrderOnTheContainer)
{
    struct Case {
        char const* name;
        std::function<void(Element const& container)> build;
        Path expected;
    };
    Case const cases[] = {
        { "described button",
            [](Element const& container) {
                addDescribedButton(container, "Project Alpha", "Project Alpha, 2 new, yesterday");
            },
            { "Project Alpha" } },
        { "described button with two pieces",
            [](Element const& container) {
                addDescribedButton(container, "Project Alpha", "Project Alpha, yesterday");
            },
            m_untouched },
        { "description not beginning with the help",
            [](Element const& container) {
                addDescribedButton(container, "Project Alpha", "Chat with Project Alpha, 2 new, yesterday");
            },
            m_untouched },
        { "empty help",
            [](Element const& container) { addDescribedButton(container, "", ", 2 new, yesterday"); }, m_untouched },
        { "no description",
            [](Element const& container) { addDescribedButton(container, "Project Alpha", std::nullopt); },
            m_untouched },
        { "the first passing button",
            [](Element const& container) {
                addDescribedButton(container, "Call", "Start a call");
                container->addChild(kit::kAXGroupRole, { { kit::kAXHelpAttribute, "Group" },
                                                           { kit::kAXDescriptionAttribute, "Group, a, b" } });
                addDescribedButton(container, "Project Alpha", "Project Alpha, 2 new, yesterday");
                addDescribedButton(container, "Project Beta", "Project Beta, 1 new, today");
            },
            { "Project Alpha" } },
        { "described button wins over the heading",
            [](Element const& container) {
                addHeading(container, "Heading");
                addDescribedButton(container, "Project Alpha", "Project Alpha, 2 new, yesterday");
            },
            { "Project Alpha" } },
        { "heading",
            [](Element const& container) {
                addDescribedButton(container, "Project Alpha", "Project Alpha, yesterday");
                addHeading(container, "Design Review");
                addLabelledButton(container->addChild(kit::kAXGroupRole), "Design", "Design");
            },
            { "Design Review" } },
        { "empty heading falls through to the labelled buttons",
            [](Element const& container) {
                addHeading(container, "");
                addLabelledButton(container->addChild(kit::kAXGroupRole), "Design", "Design");
            },
            { "Design" } },
        { "a label that differs is passed over",
            [](Element const& container) {
                auto inner = container->addChild(kit::kAXGroupRole);
                inner->addChild(kit::kAXStaticTextRole, { { kit::kAXHelpAttribute, "Text" } });
                addLabelledButton(inner, "Design", "Design notes");
                addLabelledButton(inner, "Plan", "Plan");
            },
            { "Plan" } },
        { "a button without help and label stops the scan",
            [](Element const& container) {
                auto inner = container->addChild(kit::kAXGroupRole);
                addLabelledButton(inner, std::nullopt, std::nullopt);
                addLabelledButton(inner, "Plan", "Plan");
            },
            m_untouched },
        { "equal but empty help and label",
            [](Element const& container) { addLabelledButton(container->addChild(kit::kAXGroupRole), "", ""); },
            m_untouched },
        { "labelled buttons only in the first inner group",
            [](Element const& container) {
                container->addChild(kit::kAXGroupRole);
                addLabelledButton(container->addChild(kit::kAXGroupRole), "Plan", "Plan");
            },
            m_untouched },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Element container;
        auto window = addConversationWindow(container);
        c.build(container);
        auto made = activityOf({ window });
        SkypeInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(made->details()->pathComponents(), c.expected);
    }
}

TEST_F(SkypeInfoExtractorTest, AWindowThatYieldsNoNameHandsOverToTheNext)
{
    Element stopped;
    auto first = addConversationWindow(stopped);
    auto inner = stopped->addChild(kit::kAXGroupRole);
    addLabelledButton(inner, std::nullopt, std::nullopt);
    addLabelledButton(inner, "Hidden", "Hidden");
    auto plain = addWindow(m_skype);
    Element named;
    auto second = addConversationWindow(named);
    addHeading(named, "Design Review");
    Element later;
    auto third = addConversationWindow(later);
    addHeading(later, "Later");

    auto made = activityOf({ first, plain, second, third });
    SkypeInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(made->details()->pathComponents(), Path { "Design Review" });
    EXPECT_EQ(m_probe.toolLog(), "write com.skype.skype voiceOverOnOffKey -bool true\n");
    EXPECT_EQ(m_skype->accessibility()->attribute(kAXEnhancedUserInterfaceAttribute), kit::Value(true));
}

TEST_F(SkypeInfoExtractorTest, TheSettingSwitchesTheExtractorOffOnTheNextCall)
{
    auto counting = capture_testing::CountingAccessibilityBackend::installOver(m_desktop);
    Element container;
    auto window = addConversationWindow(container);
    addHeading(container, "Design Review");

    m_home.tracker()->set(SkypeInfoExtractor::kEnabledKey, false);
    auto off = activityOf({ window });
    counting->counts().reset();
    SkypeInfoExtractor::writeDetailsForActivity(*off);
    EXPECT_EQ(counting->counts().total(), 0);
    EXPECT_EQ(m_probe.toolLog(), "");
    EXPECT_EQ(off->details()->pathComponents(), m_untouched);

    m_home.tracker()->set(SkypeInfoExtractor::kEnabledKey, true);
    auto on = activityOf({ window });
    SkypeInfoExtractor::writeDetailsForActivity(*on);
    EXPECT_EQ(on->details()->pathComponents(), Path { "Design Review" });

    m_home.tracker()->removeObject(SkypeInfoExtractor::kEnabledKey);
    auto unset = activityOf({ window });
    SkypeInfoExtractor::writeDetailsForActivity(*unset);
    EXPECT_EQ(unset->details()->pathComponents(), Path { "Design Review" });
}

TEST_F(SkypeInfoExtractorTest, WithoutWindowsNothingIsWritten)
{
    Element container;
    addConversationWindow(container);
    addHeading(container, "Design Review");

    auto unread = MVActivity::create(m_skype->runningApplication());
    SkypeInfoExtractor::writeDetailsForActivity(*unread);
    EXPECT_EQ(unread->details()->pathComponents(), Path {});
    EXPECT_EQ(m_probe.toolLog(), "");

    auto none = activityOf({});
    SkypeInfoExtractor::writeDetailsForActivity(*none);
    EXPECT_EQ(none->details()->pathComponents(), m_untouched);
}

}
