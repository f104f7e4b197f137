#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>

#include "ShellCommandsTestSupport.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraUI/NewsletterOnboardingController.h"
#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"
#include "frameworks/MoviraUI/SupportRequests.h"
#include "frameworks/MoviraUI/VendorWebsite.h"
#include "kit/ui/Window.h"

using namespace shell_commands_testing;

namespace {

// An updater that the tests set up: whether a check may start, and what was asked of it.
struct RecordingUpdater : UpdateHandler::Updater {
    explicit RecordingUpdater(bool canCheck) : canCheck(canCheck) { }
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { ++checks; }
    void checkForUpdatesInBackground() override { ++backgroundChecks; }
    bool canCheck;
    int checks = 0;
    int backgroundChecks = 0;
};

struct SilentDriver : UpdateHandler::UserDriver {
    void showUpdateCheckResult(UpdateHandler::CheckResult const&) override { }
};

class AppDelegateMenuCommandsTest : public ShellCommandsTest {
public:
    enum class Bundle { Present, Missing };
    // A running tracker whose bundle says `version` (none: no short version in it).
    void runTracker(std::int32_t processIdentifier, std::optional<std::string> version, Bundle present = Bundle::Present)
    {
        auto bundle = m_home.root() / ("Tracker" + std::to_string(processIdentifier) + ".app");
        if (present == Bundle::Present) {
            std::filesystem::create_directories(bundle);
            std::ofstream info(bundle / "Info.json");
            info << R"({"CFBundleIdentifier":"info.quenfold.MoviraHelper")";
            if (version)
                info << R"(,"CFBundleShortVersionString":")" << *version << '"';
            info << "}";
        }
        kit::SimulatedApplication::Description description;
        description.processIdentifier = processIdentifier;
        description.bundleIdentifier = MVHelper::kHelperBundleIdentifier;
        description.name = "Movira Tracker";
        description.executable = bundle / "MoviraHelper";
        description.bundlePath = bundle;
        m_desktop->addApplication(description);
        m_trackers.push_back(processIdentifier);
    }

    // Back to no tracker, the built-in update handler and no onboarding window.
    void endCase()
    {
        for (auto processIdentifier : m_trackers)
            EXPECT_TRUE(m_desktop->quit(processIdentifier).ok());
        m_trackers.clear();
        UpdateHandler::sharedInstance()->resetForTesting();
        if (auto onboarding = delegate()->onboardingController())
            onboarding->close();
    }

    static void installUpdater(std::shared_ptr<UpdateHandler::Updater> updater, bool withDriver)
    {
        UpdateHandler::sharedInstance()->setUpdater(std::move(updater));
        UpdateHandler::sharedInstance()->setUserDriver(withDriver ? std::make_shared<SilentDriver>() : nullptr);
    }

    std::vector<std::string> openedURLs() const { return m_desktop->openedURLs(); }

    std::vector<std::int32_t> m_trackers;
};

TEST_F(AppDelegateMenuCommandsTest, OneValidationDecidesEnabledAndHiddenButNeverTitleOrState)
{
    using Setup = std::function<void(AppDelegateMenuCommandsTest&)>;
    struct Case {
        char const* name;
        Setup setup;
        char const* action;
        bool enabled;
        bool hidden;
    };
    auto updater = [](std::optional<bool> canCheck, bool driver) -> Setup {
        return [=](AppDelegateMenuCommandsTest&) {
            installUpdater(canCheck ? std::make_shared<RecordingUpdater>(*canCheck) : nullptr, driver);
        };
    };
    auto onboardingShown = [](AppDelegateMenuCommandsTest&) { delegate()->showOnboarding(nullptr); };
    Case const cases[] = {
        { "no tracker runs", {}, AppDelegate::kStartHelperAction, true, false },
        { "a current tracker runs", [](auto& t) { t.runTracker(700, "2.1"); }, AppDelegate::kStartHelperAction, false, false },
        { "only a version 1 tracker runs", [](auto& t) { t.runTracker(701, "1.9.3"); }, AppDelegate::kStartHelperAction, true, false },
        { "a tracker whose bundle cannot be read", [](auto& t) { t.runTracker(702, "2.1", Bundle::Missing); }, AppDelegate::kStartHelperAction, true, false },
        { "a tracker without a short version", [](auto& t) { t.runTracker(703, std::nullopt); }, AppDelegate::kStartHelperAction, true, false },
        { "version 1 beside a current one", [](auto& t) { t.runTracker(704, "1.2"); t.runTracker(705, "2.0"); },
            AppDelegate::kStartHelperAction, false, false },
        { "an updater that can check, with a driver", updater(true, true), AppDelegate::kCheckForUpdatesAction, true, false },
        { "an updater that cannot check now", updater(false, true), AppDelegate::kCheckForUpdatesAction, false, false },
        { "an updater without a driver", updater(true, false), AppDelegate::kCheckForUpdatesAction, true, true },
        { "a busy updater without a driver", updater(false, false), AppDelegate::kCheckForUpdatesAction, false, true },
        { "no updater, a driver", updater(std::nullopt, true), AppDelegate::kCheckForUpdatesAction, false, false },
        { "neither", updater(std::nullopt, false), AppDelegate::kCheckForUpdatesAction, false, true },
        { "onboarding, while it is shown", onboardingShown, AppDelegate::kShowOnboardingAction, false, false },
        { "the newsletter, while onboarding is shown", onboardingShown, AppDelegate::kShowNewsletterSignupFormAction, false, false },
        { "sign-in, while onboarding is shown", onboardingShown, AppDelegate::kShowSyncLoginFormAction, true, false },
        { "the quick-start guide, while onboarding is shown", onboardingShown, AppDelegate::kShowQuickStartGuideAction, true, false },
        { "onboarding, without its window", {}, AppDelegate::kShowOnboardingAction, true, false },
        { "the newsletter, without the window", {}, AppDelegate::kShowNewsletterSignupFormAction, true, false },
        { "web app help, defined hidden", {}, AppDelegate::kShowWebAppHelpAction, true, false },
        { "web API help, defined hidden", {}, AppDelegate::kShowWebAPIHelpAction, true, false },
        { "Zapier help, defined hidden", {}, AppDelegate::kShowZapierHelpAction, true, false },
        { "about", {}, AppDelegate::kShowAboutPanelAction, true, false },
        { "help", {}, AppDelegate::kShowHelpAction, true, false },
        { "web site", {}, AppDelegate::kOpenWebsiteAction, true, false },
        { "contact support", {}, AppDelegate::kContactSupportAction, true, false },
        { "preferences", {}, AppDelegate::kShowPreferencesAction, true, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setup)
            c.setup(*this);
        auto validated = item(c.action);
        ASSERT_TRUE(validated);
        validated->setState(kit::ControlStateValue::Mixed);
        auto title = validated->title();
        // Through the menu, as the desktop validates before it shows or fires the item.
        EXPECT_EQ(validated->menu()->validate(*validated), c.enabled);
        EXPECT_EQ(validated->isHidden(), c.hidden);
        EXPECT_EQ(validated->title(), title);
        EXPECT_EQ(validated->state(), kit::ControlStateValue::Mixed);
        // Asked again, the answer is the same: nothing was cached or toggled.
        EXPECT_EQ(delegate()->validateMenuItem(*validated), c.enabled);
        EXPECT_EQ(validated->isHidden(), c.hidden);
        endCase();
    }
}

TEST_F(AppDelegateMenuCommandsTest, AnItemWithoutActionIsEnabledByTheDelegate)
{
    auto plain = kit::MenuItem::make("Information");
    plain->setEnabled(false);
    plain->setHidden(true);
    EXPECT_TRUE(delegate()->validateMenuItem(*plain));
    EXPECT_TRUE(plain->isHidden());
    EXPECT_EQ(plain->title(), "Information");
}

TEST_F(AppDelegateMenuCommandsTest, TheValidationFollowsTheStateAtEachAsking)
{
    auto start = item(AppDelegate::kStartHelperAction);
    EXPECT_TRUE(start->menu()->validate(*start));
    runTracker(710, "2.1");
    EXPECT_FALSE(start->menu()->validate(*start));
    ASSERT_TRUE(m_desktop->quit(710).ok());
    EXPECT_TRUE(start->menu()->validate(*start));

    auto onboarding = item(AppDelegate::kShowOnboardingAction);
    delegate()->showOnboarding(nullptr);
    EXPECT_FALSE(onboarding->menu()->validate(*onboarding));
    delegate()->onboardingController()->close();
    EXPECT_TRUE(onboarding->menu()->validate(*onboarding));
}

TEST_F(AppDelegateMenuCommandsTest, HelpPagesOpenTheirAddresses)
{
    MainAppPreferences::sharedInstance()->setString("https://mirror.example.org", VendorWebsite::kWebsiteAddressKey);
    struct Case {
        char const* action;
        std::string opened;
    };
    Case const cases[] = {
        { AppDelegate::kShowHelpAction, baseHelpURL() + "?utm_source=app&utm_campaign=showHelp&utm_medium=link" },
        { AppDelegate::kOpenWebsiteAction, "https://mirror.example.org/?utm_source=app&utm_campaign=openWebsite&utm_medium=link" },
        { AppDelegate::kShowWebAppHelpAction, "https://mirror.example.org/appHelp/webApp" },
        { AppDelegate::kShowWebAPIHelpAction, "https://mirror.example.org/appHelp/webAPI" },
        { AppDelegate::kShowZapierHelpAction, "https://mirror.example.org/appHelp/zapier" },
        { AppDelegate::kShowQuickStartGuideAction, NewsletterOnboardingController::quickStartGuideURL() },
    };
    EXPECT_EQ(baseHelpURL(), "https://mirror.example.org/help");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.action);
        auto before = openedURLs().size();
        ASSERT_TRUE(choose(c.action));
        ASSERT_EQ(openedURLs().size(), before + 1);
        EXPECT_EQ(openedURLs().back(), c.opened);
    }
}

TEST_F(AppDelegateMenuCommandsTest, TheQuickStartGuideOpensWhileOnboardingIsShownAndLeavesItAlone)
{
    delegate()->showOnboarding(nullptr);
    auto onboarding = delegate()->onboardingController();
    ASSERT_TRUE(onboarding);
    auto windowsBefore = kit::Application::shared()->orderedWindows();
    ASSERT_TRUE(choose(AppDelegate::kShowQuickStartGuideAction));
    EXPECT_EQ(openedURLs(), std::vector<std::string> { NewsletterOnboardingController::quickStartGuideURL() });
    EXPECT_EQ(delegate()->onboardingController(), onboarding);
    EXPECT_EQ(kit::Application::shared()->orderedWindows(), windowsBefore);
    EXPECT_FALSE(delegate()->mainWindowController());
}

TEST_F(AppDelegateMenuCommandsTest, ATextThatIsNoURLOpensNothing)
{
    for (auto const* text : { "", "https://exa mple.org/help", "https://example.org/%zz", "not a url at all" }) {
        SCOPED_TRACE(text);
        AppDelegate::openURLString(text);
    }
    EXPECT_EQ(openedURLs(), std::vector<std::string> {});
    AppDelegate::openURLString("https://example.org/help?a=b");
    EXPECT_EQ(openedURLs(), std::vector<std::string> { "https://example.org/help?a=b" });
}

TEST_F(AppDelegateMenuCommandsTest, ContactingSupportChecksInTheBackgroundUnlessToldNotToAndAlwaysWritesTheRequest)
{
    struct Case {
        char const* name;
        std::optional<bool> doNotCheck;
        bool withUpdater;
        int backgroundChecks;
    };
    Case const cases[] = {
        { "the key missing", std::nullopt, true, 1 },
        { "the key false", false, true, 1 },
        { "the key true", true, true, 0 },
        { "the key missing, no updater", std::nullopt, false, 0 },
    };
    std::size_t requests = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto updater = std::make_shared<RecordingUpdater>(true);
        installUpdater(c.withUpdater ? updater : nullptr, true);
        auto preferences = MainAppPreferences::sharedInstance();
        if (c.doNotCheck)
            preferences->setBool(*c.doNotCheck, AppDelegate::kDoNotCheckForUpdatesWhenContactingSupportKey);
        else
            preferences->removeObject(AppDelegate::kDoNotCheckForUpdatesWhenContactingSupportKey);
        auto eventsBefore = events(AppDelegate::kCreateSupportRequestEvent).size();
        ASSERT_TRUE(choose(AppDelegate::kContactSupportAction));
        EXPECT_EQ(updater->backgroundChecks, c.backgroundChecks);
        EXPECT_EQ(updater->checks, 0);
        auto sent = events(AppDelegate::kCreateSupportRequestEvent);
        ASSERT_EQ(sent.size(), eventsBefore + 1);
        EXPECT_FALSE(sent.back().attributes);
        ++requests;
        std::size_t folders = 0;
        for (auto const& entry : std::filesystem::directory_iterator(SupportRequests::requestsFolder())) {
            EXPECT_TRUE(std::filesystem::exists(entry.path() / SupportRequests::kRequestFileName));
            ++folders;
        }
        EXPECT_EQ(folders, requests);
    }
}

TEST_F(AppDelegateMenuCommandsTest, CheckingForUpdatesAsksTheUpdaterForAnOrdinaryCheck)
{
    auto updater = std::make_shared<RecordingUpdater>(true);
    installUpdater(updater, true);
    ASSERT_TRUE(choose(AppDelegate::kCheckForUpdatesAction));
    EXPECT_EQ(updater->checks, 1);
    EXPECT_EQ(updater->backgroundChecks, 0);

    // Without an updater the item is disabled, and the command itself does nothing.
    installUpdater(nullptr, true);
    EXPECT_FALSE(choose(AppDelegate::kCheckForUpdatesAction));
    delegate()->checkForUpdates(nullptr);
    EXPECT_EQ(updater->checks, 1);
}

TEST_F(AppDelegateMenuCommandsTest, ThisBuildsCheckSaysUpdatesComeWithTheSystemsPackages)
{
    m_alerts.answer(kit::testing::AlertAnswer::button(0));
    ASSERT_TRUE(choose(AppDelegate::kCheckForUpdatesAction));
    ASSERT_EQ(m_alerts.count(), 1u);
    EXPECT_EQ(m_alerts.last().messageText, "Check for Updates");
    EXPECT_THAT(m_alerts.last().informativeText, ::testing::HasSubstr("system's packages"));
}

TEST_F(AppDelegateMenuCommandsTest, StartTrackerLaunchesTheInstalledTracker)
{
    kit::SimulatedApplication::Description tracker;
    tracker.processIdentifier = 720;
    tracker.bundleIdentifier = MVHelper::kHelperBundleIdentifier;
    tracker.name = "Movira Tracker";
    m_desktop->addApplication(tracker, kit::SimulatedDesktop::InitialState::NotRunning);
    EXPECT_TRUE(MVHelper::runningHelpers().empty());
    ASSERT_TRUE(choose(AppDelegate::kStartHelperAction));
    EXPECT_EQ(MVHelper::runningHelpers().size(), 1u);
}

}
