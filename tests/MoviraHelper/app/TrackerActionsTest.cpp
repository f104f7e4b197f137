#include "MoviraHelper/app/TrackerActions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TrackerTestSupport.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/TaskActivityQuickStartProvider.h"
#include "kit/ui/Control.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

using namespace tracker_testing;
using ::testing::IsSupersetOf;

namespace {

// Walks menus, submenus and the controls of windows, and asks the application who answers each
// action, as a click would: the item's own target, else the responder chain. A misspelt
// action compiles and only disables its item, so the walk is what catches it.
class ActionWalk {
public:
    void walk(kit::Menu const& menu, std::string const& path)
    {
        for (auto const& item : menu.items()) {
            auto place = path + " > " + item->title();
            check(item->action(), item->target(), place);
            if (auto const& submenu = item->submenu())
                walk(*submenu, place);
        }
    }

    void walk(kit::View const& view, std::string const& path)
    {
        auto place = path + " > " + view.identifier();
        if (auto const* control = dynamic_cast<kit::Control const*>(&view))
            check(control->action(), control->target(), place);
        if (auto const* popUp = dynamic_cast<kit::PopUpButton const*>(&view); popUp && popUp->menu())
            walk(*popUp->menu(), place);
        for (auto const& subview : view.subviews())
            walk(*subview, place);
    }

    // Every menu of the tracker: the status menu and the windows open now.
    void walkTracker(MVHelperAppDelegate const& delegate)
    {
        walk(*delegate.statusMenu(), "Status Menu");
        for (auto const& window : kit::Application::shared()->windows()) {
            if (auto const& content = window->contentViewIfCreated())
                walk(*content, window->title());
        }
    }

    // Where an action nobody answers sits, with the action's name.
    std::vector<std::string> unanswered;
    std::set<std::string> answered;

private:
    void check(kit::Selector action, std::shared_ptr<kit::Object> const& target, std::string const& place)
    {
        if (action.isNull())
            return;
        if (kit::Application::shared()->targetForAction(action, target))
            answered.insert(action.name());
        else
            unanswered.push_back(place + " (" + action.name() + ")");
    }
};

class TrackerActionsTest : public TrackerTest {
protected:
    TrackerActionsTest() { launch(); }

    // A recent time entry (so that the menu offers it as a quick start) and both editors open.
    void openEverything()
    {
        auto manager = DatabaseWrapper::sharedInstance()->activityWriter()->ongoingTaskActivityManager();
        ASSERT_TRUE(manager);
        TaskActivityDescriptor descriptor;
        descriptor.start = kit::Date::now().addingTimeInterval(-3600).withoutFractionalSeconds();
        descriptor.title = "Review";
        ASSERT_TRUE(manager->startTaskActivity(descriptor).ok());
        manager->stopRunningActivityWithShowNotification(
            OngoingTaskActivityManager::StopNotification::Hidden, OngoingTaskActivityManager::StopCause::Manual);
        delegate()->statusMenu()->open();
        ASSERT_TRUE(manager->showEditorToStartTaskActivity());
        ASSERT_TRUE(manager->editRunningOrLatestTask());
    }
};

TEST_F(TrackerActionsTest, EveryItemOfTheTrackersMenusAndWindowsIsAnswered)
{
    openEverything();
    ActionWalk walk;
    walk.walkTracker(*delegate());
    EXPECT_EQ(walk.unanswered, std::vector<std::string> {});
    // The walk saw the status menu, its pause submenu, a quick start and both editors.
    EXPECT_THAT(walk.answered,
        IsSupersetOf({ TrackerActions::kStartTask, TrackerActions::kStopTask, TrackerActions::kEditRunningOrLatestTask,
            TrackerActions::kToggleTracking, TrackerActions::kPauseTrackingForContainer, TrackerActions::kPauseTrackingFor,
            TrackerActions::kStartMainApplication, TrackerActions::kToggleAutomaticLaunch, TrackerActions::kToggleAskAfterIdle,
            TrackerActions::kAskToQuit, TrackerActions::kTotalTimeSpentToday, TrackerActions::kShowCurrentTaskInfo,
            TrackerActions::kSyncStatus, TaskActivityQuickStartProvider::kStartQuickStartAction,
            AddOrEditTaskActivityController::kSaveAction, AddOrEditTaskActivityController::kCancelAction }));
}

TEST_F(TrackerActionsTest, AMisspeltActionIsFoundWhereverItSits)
{
    auto const& menu = delegate()->statusMenu();
    auto targeted = menu->addItem("Start Timer Again", "startTsak:");
    targeted->setTarget(std::weak_ptr<kit::Object>(delegate()));
    auto pauses = menu->itemWithAction(TrackerActions::kPauseTrackingForContainer)->submenu();
    ASSERT_TRUE(pauses);
    pauses->addItem("A While", "pauseTrackingFro:");

    ActionWalk walk;
    walk.walkTracker(*delegate());
    EXPECT_EQ(walk.unanswered,
        (std::vector<std::string> { "Status Menu > Pause App Tracking for… > A While (pauseTrackingFro:)",
            "Status Menu > Start Timer Again (startTsak:)" }));
}

}
