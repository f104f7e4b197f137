#include "MoviraHelper/capture/SlackInfoExtractor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "MoviraHelper/capture/MVInfoExtractor.h"
#include "MoviraHelper/capture/MVInfoExtractorCurrentActivity.h"
#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/capture/AdvancedAccessibilityProbe.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"
#include "kit/testing/CountingAccessibilityBackend.h"

namespace {

using Path = std::vector<std::string>;

constexpr auto kSlackBundleIdentifier = "com.tinyspeck.slackmacgap";
constexpr auto kVoiceOverFlagWrite = "write com.tinyspeck.slackmacgap voiceOverOnOffKey -bool true\n";

// Slack's windows hold their content in a web area inside a scroll area; the web area's title is
// the one the window shows.
class SlackInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    SlackInfoExtractorTest() { m_slack->accessibility()->setAttribute(kAXEnhancedUserInterfaceAttribute, false); }

    std::shared_ptr<kit::SimulatedElement> webWindow(std::string const& webTitle)
    {
        auto window = addWindow(m_slack);
        window->addChild(kit::kAXScrollAreaRole)->addChild(kAXWebAreaRole, { { kit::kAXTitleAttribute, webTitle } });
        return window;
    }

    std::shared_ptr<MVActivity> activityWithTitle(std::optional<std::string> title,
        std::vector<std::shared_ptr<kit::SimulatedElement>> const& windows)
    {
        auto made = activity(m_slack, windows);
        made->details()->setWindowTitle(std::move(title));
        made->details()->setPathComponents(m_untouched);
        return made;
    }

    kit::Value enhancedUserInterface() const
    {
        return m_slack->accessibility()->attribute(kAXEnhancedUserInterfaceAttribute).value_or(kit::Value());
    }

    std::shared_ptr<kit::SimulatedApplication> m_slack = app(kSlackBundleIdentifier, "Slack");
    capture_testing::AdvancedAccessibilityProbe m_probe { m_home.root() };
    // Stands for "nothing written".
    Path const m_untouched { "untouched" };
};

TEST_F(SlackInfoExtractorTest, TheTitleBecomesThePathWorkspaceFirstAndIsCleared)
{
    struct Case {
        std::string title;
        Path expected; // m_untouched: no path, and the title stays
    };
    Case const cases[] = {
        { "general - Acme - Slack", { "Acme", "general" } },
        { "general | Acme | Slack", { "Acme", "general" } },
        { "design - review | Acme | Slack", { "Acme", "design - review" } },
        { "! general - Acme - Slack", { "Acme", "general" } },
        { " general - Acme - Slack", { "Acme", "general" } },
        { "!general - Acme - Slack", { "Acme", "!general" } },
        { "12:34 - general - Acme - Slack", { "Acme", "general" } },
        { "1:02:03 | general | Acme | Slack", { "Acme", "general" } },
        { "general - 12:34 - Acme - Slack", { "Acme", "general" } },
        { "general - Acme - 3 new items - Slack", { "Acme", "general" } },
        { "3 new items - Slack", { "3 new items" } },
        { "3 new items - general - Slack", { "general", "3 new items" } },
        { "general - Acme - slack", { "slack", "Acme", "general" } },
        { "Slack", m_untouched },
        { "12:34 - Slack", m_untouched },
        { "Slack | Slack", m_untouched },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.title);
        auto made = activityWithTitle(c.title, {});
        SlackInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(made->details()->pathComponents(), c.expected);
        bool const written = c.expected != m_untouched;
        EXPECT_EQ(made->details()->windowTitle(), written ? std::nullopt : std::optional<std::string>(c.title));
    }
}

TEST_F(SlackInfoExtractorTest, ATitledActivityIsParsedWithoutReadingTheApplication)
{
    auto counting = capture_testing::CountingAccessibilityBackend::installOver(m_desktop);
    auto made = activityWithTitle("general - Acme - Slack", { webWindow("random - Acme - Slack") });
    counting->counts().reset();
    SlackInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(counting->counts().total(), 0);
    EXPECT_EQ(m_probe.toolLog(), "");
    EXPECT_EQ(made->details()->pathComponents(), (Path { "Acme", "general" }));
}

TEST_F(SlackInfoExtractorTest, AnUntitledActivityTakesTheTitleOfTheFirstWindowWhoseWebContentHasOne)
{
    auto made = activityWithTitle(std::nullopt,
        { webWindow(""), webWindow("random - Acme - Slack"), webWindow("later - Acme") });
    SlackInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(made->details()->pathComponents(), (Path { "Acme", "random" }));
    EXPECT_EQ(made->details()->windowTitle(), std::nullopt);
    // Advanced accessibility was switched on, with the defaults tool, before the content was read.
    EXPECT_EQ(m_probe.toolLog(), kVoiceOverFlagWrite);
    EXPECT_EQ(enhancedUserInterface(), kit::Value(true));
}

TEST_F(SlackInfoExtractorTest, ATitleFoundInTheWebContentStaysWhenItYieldsNoPath)
{
    auto made = activityWithTitle(std::nullopt, { webWindow("Slack") });
    SlackInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(made->details()->windowTitle(), "Slack");
    EXPECT_EQ(made->details()->pathComponents(), m_untouched);
}

TEST_F(SlackInfoExtractorTest, WithoutATitleAnywhereNothingIsWritten)
{
    // Windows never read: nothing is switched on either.
    webWindow("general - Acme - Slack");
    auto unread = MVActivity::create(m_slack->runningApplication());
    SlackInfoExtractor::writeDetailsForActivity(*unread);
    EXPECT_EQ(unread->details()->windowTitle(), std::nullopt);
    EXPECT_EQ(unread->details()->pathComponents(), Path {});
    EXPECT_EQ(m_probe.toolLog(), "");
    EXPECT_EQ(enhancedUserInterface(), kit::Value(false));

    auto noWindows = activityWithTitle(std::nullopt, {});
    SlackInfoExtractor::writeDetailsForActivity(*noWindows);
    EXPECT_EQ(noWindows->details()->pathComponents(), m_untouched);

    auto blank = activityWithTitle(std::nullopt, { webWindow(""), addWindow(m_slack) });
    SlackInfoExtractor::writeDetailsForActivity(*blank);
    EXPECT_EQ(blank->details()->windowTitle(), std::nullopt);
    EXPECT_EQ(blank->details()->pathComponents(), m_untouched);
}

// The tick as the tracking loop runs it: the capture finds Slack's main window without a title,
// and the extractor finds the path in its web content.
TEST_F(SlackInfoExtractorTest, ACapturedSlackWindowGetsItsPathFromTheWebContent)
{
    MVInfoExtractorCurrentActivity::resetForTesting();
    kit::resetOnceValuesForTesting();
    auto window = webWindow("general - Acme - Slack");
    window->setAttribute(kit::kAXPositionAttribute, kit::Point { 20, 40 });
    window->setAttribute(kit::kAXSizeAttribute, kit::Size { 800, 600 });
    m_slack->accessibility()->setAttribute(kit::kAXMainWindowAttribute, window->reference());
    ASSERT_TRUE(m_desktop->activate(m_slack->processIdentifier()).ok());

    auto captured = MVInfoExtractor::currentActivity();
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->details()->windowTitle(), std::nullopt);
    SlackInfoExtractor::writeDetailsForActivity(*captured);
    EXPECT_EQ(captured->details()->pathComponents(), (Path { "Acme", "general" }));
    EXPECT_EQ(captured->details()->windowTitle(), std::nullopt);
    MVInfoExtractorCurrentActivity::resetForTesting();
    kit::resetOnceValuesForTesting();
}

}
