#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Movira/preferences/CalendarPreferencesViewController.h"
#include "Movira/preferences/GeneralPreferencesViewController.h"
#include "Movira/preferences/PreferencesWindowControllerWithUndo.h"
#include "Movira/preferences/SyncPreferencesController.h"
#include "Movira/preferences/integrations/IntegrationsPreferencesViewController.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraIntegrations/ResumableIntegrationSetup.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/SyncManager.h"
#include "kit/foundation/UndoManager.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Toolbar.h"
#include "tests/Movira/app/ShellTestSupport.h"

namespace {

std::vector<std::string> const kAllPanes {
    "info.quenfold.Movira2.preferences.general",
    "info.quenfold.Movira2.preferences.menuItem",
    "info.quenfold.Movira2.preferences.advanced",
    "info.quenfold.Movira2.preferences.integrations",
    "info.quenfold.Movira2.preferences.calendar",
    "info.quenfold.Movira2.preferences.projectRuleOrder",
    "info.quenfold.Movira2.preferences.exclusions",
    "info.quenfold.Movira2.preferences.sync",
};

// A pane class that no pane of the window is.
class ForeignPane final : public kit::ViewController { };

class AppDelegatePreferencesTest : public movira_testing::ShellTest {
protected:
    static std::vector<std::string> identifiers(std::vector<std::shared_ptr<kit::ViewController>> const& panes)
    {
        std::vector<std::string> result;
        for (auto const& pane : panes)
            result.push_back(kit::PreferencesWindowController::identifierOfPane(*pane).value_or("?"));
        return result;
    }
    static std::vector<std::string> toolbarItems(kit::Window& window)
    {
        std::vector<std::string> result;
        for (auto const& item : window.toolbar()->items())
            result.push_back(item->itemIdentifier());
        return result;
    }
    static bool isCentred(kit::Window& window)
    {
        auto visible = kit::Screen::main()->visibleFrame();
        auto frame = window.frame();
        return frame.minX() - visible.minX() == visible.maxX() - frame.maxX() && frame.minY() - visible.minY() == visible.maxY() - frame.maxY();
    }
};

TEST_F(AppDelegatePreferencesTest, TheFirstShowingBuildsEightPanesInToolbarOrderAndLaterOnesReuseThem)
{
    movira_testing::ShellEnvironment::setSystemVersion(11);
    delegate->performAction(AppDelegate::kShowPreferencesAction, nullptr);
    auto controller = delegate->preferencesController();
    auto window = controller->window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(isCentred(*window));
    EXPECT_EQ(identifiers(delegate->preferencesControllerPanes()), kAllPanes);
    EXPECT_EQ(controller->panes(), delegate->preferencesControllerPanes());
    EXPECT_EQ(toolbarItems(*window), kAllPanes);

    auto panes = delegate->preferencesControllerPanes();
    window->setFrameOrigin({ 3, 4 });
    delegate->showPreferences(nullptr);
    EXPECT_EQ(delegate->preferencesController(), controller);
    EXPECT_EQ(delegate->preferencesControllerPanes(), panes);
    EXPECT_TRUE(isCentred(*window)) << "centred again on every showing";
}

TEST_F(AppDelegatePreferencesTest, TheWindowsUndoIsTheDatabasesAndTheAccountPaneAsksTheDelegateWeakly)
{
    auto controller = delegate->preferencesController();
    auto window = controller->window();
    EXPECT_EQ(window->delegate(), controller);
    EXPECT_EQ(window->undoManager(), db->undoManager());
    auto account = delegate->showPreferencePane<SyncPreferencesController>();
    ASSERT_TRUE(account);
    EXPECT_NE(account->syncPreferencesControllerDelegate(), nullptr);
    EXPECT_EQ(account->syncCoordinator(), DatabaseWrapper::sharedInstance()->syncManager()->syncCoordinator());
}

TEST_F(AppDelegatePreferencesTest, BothSidesOfTheToolbarStyleBranch)
{
    struct Case {
        int systemMajorVersion;
        kit::WindowToolbarStyle style;
        bool centred;
    };
    for (auto const& c : { Case { 10, kit::WindowToolbarStyle::Automatic, true }, Case { 11, kit::WindowToolbarStyle::Preference, false } }) {
        SCOPED_TRACE(c.systemMajorVersion);
        movira_testing::ShellEnvironment::setSystemVersion(c.systemMajorVersion);
        makeDelegate();
        auto controller = delegate->preferencesController();
        EXPECT_EQ(controller->window()->toolbarStyle(), c.style);
        EXPECT_EQ(controller->centersToolbarItems(), c.centred);
    }
}

TEST_F(AppDelegatePreferencesTest, ShowingAPaneCentresActivatesWithoutAnimationAndSelectsItsItem)
{
    auto controller = delegate->preferencesController();
    auto window = controller->window();
    window->toolbar()->clickItem(window->toolbar()->items()[2]);
    ASSERT_EQ(controller->lastTransition(), kit::PaneTransition::Animated);
    window->setFrameOrigin({ 5, 5 });

    auto calendar = delegate->showPreferencePane<CalendarPreferencesViewController>();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar, delegate->preferencesControllerPanes()[4]);
    EXPECT_EQ(controller->activePane(), calendar);
    EXPECT_EQ(controller->lastTransition(), kit::PaneTransition::Immediate);
    EXPECT_EQ(window->toolbar()->selectedItemIdentifier(), "info.quenfold.Movira2.preferences.calendar");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(isCentred(*window));
}

TEST_F(AppDelegatePreferencesTest, AClassNoPaneIsChangesNothingButTheWindowsPlace)
{
    auto controller = delegate->preferencesController();
    auto window = controller->window();
    delegate->showCalendarPreferences();
    window->setFrameOrigin({ 5, 5 });
    EXPECT_EQ(delegate->showPreferencePane<ForeignPane>(), nullptr);
    EXPECT_EQ(controller->activePane(), delegate->preferencesControllerPanes()[4]);
    EXPECT_EQ(window->toolbar()->selectedItemIdentifier(), "info.quenfold.Movira2.preferences.calendar");
    EXPECT_TRUE(isCentred(*window));
}

TEST_F(AppDelegatePreferencesTest, TheBaseClassMatchesTheFirstPane)
{
    auto pane = delegate->showPreferencePane<kit::ViewController>();
    EXPECT_NE(std::dynamic_pointer_cast<GeneralPreferencesViewController>(pane), nullptr);
}

TEST_F(AppDelegatePreferencesTest, WithoutASharedWrapperOnlyTheFivePanesWithoutDatabaseExist)
{
    DatabaseWrapper::setSharedInstance(nullptr);
    makeDelegate();
    EXPECT_EQ(identifiers(delegate->preferencesControllerPanes()), std::vector<std::string>(kAllPanes.begin(), kAllPanes.begin() + 5));
    EXPECT_EQ(delegate->showPreferencePane<SyncPreferencesController>(), nullptr);
    auto controller = delegate->preferencesController();
    EXPECT_EQ(controller->windowWillReturnUndoManager(*controller->window()), nullptr);
    delegate->handleSchemeURL("movira2://showPreferencePane/ruleOrder");
    delegate->handleSchemeURL("movira2://showPreferencePane/integrations/com.apple.ScreenTime");
    auto integrations = std::dynamic_pointer_cast<IntegrationsPreferencesViewController>(controller->activePane());
    ASSERT_TRUE(integrations);
    EXPECT_EQ(integrations->db(), nullptr);
    EXPECT_FALSE(integrations->kindBeingCreated());
    delegate->processPendingResumableIntegration();
}

TEST_F(AppDelegatePreferencesTest, APendingSetUpOpensTheIntegrationsPaneLoadedAndSelectsItsKind)
{
    ResumableIntegrationSetup::setPendingResumableIntegration(IntegrationDescriptor::Case::screenTime);
    delegate->processPendingResumableIntegration();
    auto controller = delegate->preferencesController();
    auto integrations = std::dynamic_pointer_cast<IntegrationsPreferencesViewController>(controller->activePane());
    ASSERT_TRUE(integrations);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_TRUE(integrations->isViewLoaded());
    EXPECT_EQ(integrations->db(), db);
    EXPECT_EQ(integrations->kindBeingCreated(), IntegrationDescriptor(IntegrationDescriptor::Case::screenTime));
    EXPECT_TRUE(ErrorLogger::sharedInstance().presentedErrors().empty());
}

TEST_F(AppDelegatePreferencesTest, NothingPendingOpensNothing)
{
    delegate->processPendingResumableIntegration();
    EXPECT_EQ(shownPreferencesWindow(), nullptr);
    EXPECT_TRUE(ErrorLogger::sharedInstance().presentedErrors().empty());
}

TEST_F(AppDelegatePreferencesTest, AFailingSetUpIsPresentedAndOpensNothing)
{
    MainAppPreferences::sharedInstance()->setString("com.example.FutureKind", ResumableIntegrationSetup::kPendingIntegrationKey);
    delegate->processPendingResumableIntegration();
    clock.runUntilIdle();
    EXPECT_EQ(shownPreferencesWindow(), nullptr);
    auto errors = ErrorLogger::sharedInstance().presentedErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().error.error.message.find("com.example.FutureKind"), std::string::npos);
    EXPECT_NE(errors.front().error.file.find("AppDelegatePreferences.cpp"), std::string::npos);
}

TEST_F(AppDelegatePreferencesTest, AtLaunchThePendingSetUpOpensHalfASecondAfterTheFirstScreen)
{
    ResumableIntegrationSetup::setPendingResumableIntegration(IntegrationDescriptor::Case::screenTime);
    delegate->applicationDidFinishLaunching({});
    ASSERT_TRUE(delegate->onboardingController() || delegate->mainWindowController()) << "the first screen is there";
    clock.advance(0.49);
    EXPECT_EQ(shownPreferencesWindow(), nullptr);
    clock.advance(0.02);
    auto window = shownPreferencesWindow();
    ASSERT_TRUE(window);
    auto integrations = std::dynamic_pointer_cast<IntegrationsPreferencesViewController>(window->activePane());
    ASSERT_TRUE(integrations);
    EXPECT_EQ(integrations->kindBeingCreated(), IntegrationDescriptor(IntegrationDescriptor::Case::screenTime));
}

}
