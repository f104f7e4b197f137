#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Movira/preferences/AdvancedPreferencesViewController.h"
#include "Movira/preferences/CalendarPreferencesViewController.h"
#include "Movira/preferences/ExclusionsPreferencesViewController.h"
#include "Movira/preferences/GeneralPreferencesViewController.h"
#include "Movira/preferences/MenuItemPreferencesViewController.h"
#include "Movira/preferences/ProjectRuleOrderViewController.h"
#include "Movira/preferences/SyncPreferencesController.h"
#include "Movira/preferences/integrations/IntegrationsPreferencesViewController.h"
#include "frameworks/MoviraDatabase/SyncCoordinator.h"
#include "frameworks/MoviraUI/AppleCalendarEventSource.h"
#include "kit/desktop/Workspace.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "tests/Movira/preferences/PreferencesTestEnvironment.h"

namespace {

struct DescribedIcon {
    kit::Image::Source source;
    std::string name;
    std::string accessibilityDescription;
};

std::optional<DescribedIcon> describeIcon(std::optional<kit::Image> const& image)
{
    if (!image)
        return std::nullopt;
    return DescribedIcon { image->source(), image->name(), image->accessibilityDescription() };
}

class SignInRecorder final : public SyncPreferencesControllerDelegate {
public:
    void requestSyncSignIn() override
    {
        ++requests;
        if (auto window = watchedWindow.lock())
            windowWasVisibleAtRequest = window->isVisible();
    }
    int requests = 0;
    std::weak_ptr<kit::Window> watchedWindow;
    std::optional<bool> windowWasVisibleAtRequest;
};

class PreferencePanesTest : public ::testing::Test {
protected:
    movira_testing::ShellEnvironment environment;
};

TEST_F(PreferencePanesTest, EachPaneGivesItsIdentifierTitleAndIconOnBothSidesOfTheSymbolSystem)
{
    struct Case {
        std::string name;
        std::function<std::shared_ptr<kit::ViewController>()> make;
        std::string identifier;
        std::string title;
        // Symbol image from system version 11, and the image before it ("" for none).
        std::string symbol;
        kit::Image::Source olderSource;
        std::string olderName;
    };
    auto root = kit::Workspace::shared().iconForFile("/").path.string();
    std::vector<Case> const cases {
        { "general", [] { return std::make_shared<GeneralPreferencesViewController>(); }, "info.quenfold.Movira2.preferences.general",
            "General", "gearshape", kit::Image::Source::Named, "NSPreferencesGeneral" },
        { "tracking", [] { return std::make_shared<MenuItemPreferencesViewController>(); },
            "info.quenfold.Movira2.preferences.menuItem", "Tracking", "eye.circle", kit::Image::Source::Named, "NSAdvanced" },
        { "advanced", [] { return std::make_shared<AdvancedPreferencesViewController>(); },
            "info.quenfold.Movira2.preferences.advanced", "Advanced", "gearshape.2", kit::Image::Source::Named, "NSAdvanced" },
        { "calendar, no calendar program installed", [] { return std::make_shared<CalendarPreferencesViewController>(); },
            "info.quenfold.Movira2.preferences.calendar", "Calendar", "calendar", kit::Image::Source::File, root },
        { "rule order", [] { return std::make_shared<ProjectRuleOrderViewController>(nullptr); },
            "info.quenfold.Movira2.preferences.projectRuleOrder", "Rule Order", "list.bullet.rectangle", kit::Image::Source::Named, "" },
        { "exclusions", [] { return std::make_shared<ExclusionsPreferencesViewController>(nullptr); },
            "info.quenfold.Movira2.preferences.exclusions", "Exclusions", "nosign", kit::Image::Source::Named, "" },
        { "account", [] { return std::make_shared<SyncPreferencesController>(SyncCoordinator::create(), std::weak_ptr<SignInRecorder>()); },
            "info.quenfold.Movira2.preferences.sync", "Account", "cloud", kit::Image::Source::Named, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto pane = c.make();
        auto const* identity = dynamic_cast<kit::PreferencePane const*>(pane.get());
        ASSERT_TRUE(identity);
        EXPECT_EQ(identity->preferencePaneIdentifier(), c.identifier);
        EXPECT_EQ(identity->preferencePaneTitle(), c.title);

        movira_testing::ShellEnvironment::setSystemVersion(11);
        auto symbol = describeIcon(identity->toolbarItemIcon());
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->source, kit::Image::Source::SystemSymbol);
        EXPECT_EQ(symbol->name, c.symbol);
        EXPECT_EQ(symbol->accessibilityDescription, c.title);

        movira_testing::ShellEnvironment::setSystemVersion(10);
        auto older = describeIcon(identity->toolbarItemIcon());
        if (c.olderName.empty()) {
            EXPECT_FALSE(older) << "the named image is not registered";
            continue;
        }
        ASSERT_TRUE(older);
        EXPECT_EQ(older->source, c.olderSource);
        EXPECT_EQ(older->name, c.olderName);
    }
}

TEST_F(PreferencePanesTest, NamedFallbacksAreTheProgramsOwnImages)
{
    kit::Image::registerNamed("reorder", kit::Image::make("reorder", { 32, 32 }));
    kit::Image::registerNamed("globe-europe", kit::Image::make("globe-europe", { 32, 32 }));
    movira_testing::ShellEnvironment::setSystemVersion(10);
    auto ruleOrder = ProjectRuleOrderViewController(nullptr).toolbarItemIcon();
    ASSERT_TRUE(ruleOrder);
    EXPECT_EQ(ruleOrder->name(), "reorder");
    auto account = SyncPreferencesController(SyncCoordinator::create(), {}).toolbarItemIcon();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->name(), "globe-europe");
    EXPECT_FALSE(ExclusionsPreferencesViewController(nullptr).toolbarItemIcon());
}

TEST_F(PreferencePanesTest, TheIntegrationsIconIsATemplateFromVersionElevenOn)
{
    kit::Image::registerNamed("integrationPreferences", kit::Image::make("integrationPreferences", { 32, 32 }));
    kit::Image::registerNamed("integrationPreferences_template", kit::Image::make("integrationPreferences_template", { 32, 32 }));
    IntegrationsPreferencesViewController pane;
    EXPECT_EQ(pane.preferencePaneIdentifier(), "info.quenfold.Movira2.preferences.integrations");
    EXPECT_EQ(pane.preferencePaneTitle(), "Integrations");
    movira_testing::ShellEnvironment::setSystemVersion(11);
    EXPECT_EQ(pane.toolbarItemIcon()->name(), "integrationPreferences_template");
    movira_testing::ShellEnvironment::setSystemVersion(10);
    EXPECT_EQ(pane.toolbarItemIcon()->name(), "integrationPreferences");
    kit::Image::unregisterAllForTesting();
    EXPECT_FALSE(pane.toolbarItemIcon());
}

TEST_F(PreferencePanesTest, PanesWithInterfaceFilesAreNamedAfterTheirClass)
{
    EXPECT_EQ(GeneralPreferencesViewController().nibName(), "GeneralPreferencesViewController");
    EXPECT_EQ(MenuItemPreferencesViewController().nibName(), "MenuItemPreferencesViewController");
    EXPECT_EQ(AdvancedPreferencesViewController().nibName(), "AdvancedPreferencesViewController");
    EXPECT_EQ(IntegrationsPreferencesViewController().nibName(), "IntegrationsPreferencesViewController");
    EXPECT_EQ(ProjectRuleOrderViewController(nullptr).nibName(), "ProjectRuleOrderViewController");
    EXPECT_EQ(ExclusionsPreferencesViewController(nullptr).nibName(), "ExclusionsPreferencesViewController");
}

TEST_F(PreferencePanesTest, DatabasePanesKeepTheDatabaseTheyWereGiven)
{
    auto db = DatabaseWrapper::sharedInstance()->db();
    ProjectRuleOrderViewController ruleOrder(db);
    EXPECT_EQ(ruleOrder.db(), db);
    EXPECT_FALSE(ruleOrder.teamMembership());
    EXPECT_FALSE(ruleOrder.projectsHolder());
    EXPECT_TRUE(ruleOrder.projects().empty());
    EXPECT_EQ(ExclusionsPreferencesViewController(db).db(), db);
    EXPECT_EQ(CalendarPreferencesViewController().eventSource(), AppleCalendarEventSource::sharedInstance());
}

TEST_F(PreferencePanesTest, TheAccountPaneStartsInTheModeOfTheCoordinator)
{
    auto coordinator = SyncCoordinator::create();
    EXPECT_EQ(SyncPreferencesController(coordinator, {}).mode(), SyncPreferencesController::Mode::notLoggedIn);
    ASSERT_TRUE(coordinator->logIn("someone@example.com").ok());
    EXPECT_EQ(SyncPreferencesController(coordinator, {}).mode(), SyncPreferencesController::Mode::loggedIn);
}

TEST_F(PreferencePanesTest, SigningInClosesThePanesWindowThenAsksTheDelegate)
{
    auto recorder = std::make_shared<SignInRecorder>();
    auto pane = std::make_shared<SyncPreferencesController>(SyncCoordinator::create(), recorder);
    EXPECT_EQ(pane->syncPreferencesControllerDelegate(), recorder);
    auto window = kit::Window::make({ 0, 0, 400, 300 });
    window->setContentViewController(pane);
    window->makeKeyAndOrderFront();
    recorder->watchedWindow = window;
    ASSERT_TRUE(pane->performAction(SyncPreferencesController::kSignInOutAction, nullptr));
    EXPECT_EQ(recorder->requests, 1);
    EXPECT_EQ(recorder->windowWasVisibleAtRequest, false);
}

TEST_F(PreferencePanesTest, TheDelegateIsHeldWeakly)
{
    auto recorder = std::make_shared<SignInRecorder>();
    SyncPreferencesController pane(SyncCoordinator::create(), recorder);
    recorder.reset();
    EXPECT_EQ(pane.syncPreferencesControllerDelegate(), nullptr);
    pane.toggleSignIn();
}

}
