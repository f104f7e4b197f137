#include "MoviraHelper/app/MainMenuNib.h"

#include "MoviraHelper/app/MVHelperAppDelegate.h"
#include "MoviraHelper/app/TrackerActions.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/Application.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/Nib.h"

namespace {

std::string pauseDurationTitle(long seconds)
{
    switch (seconds) {
    case 0:
        return kit::localized("Until Resumed", "Pause submenu item: pause until tracking is resumed.");
    case 300:
        return kit::localized("5 Minutes", "Pause submenu item.");
    case 900:
        return kit::localized("15 Minutes", "Pause submenu item.");
    case 1800:
        return kit::localized("30 Minutes", "Pause submenu item.");
    case 3600:
        return kit::localized("1 Hour", "Pause submenu item.");
    case 7200:
        return kit::localized("2 Hours", "Pause submenu item.");
    case 14400:
        return kit::localized("4 Hours", "Pause submenu item.");
    default:
        return kit::localizedFormat(kit::localized("%@ Minutes", "Pause submenu item; %@ is a number of minutes."),
            std::to_string(seconds / 60));
    }
}

std::vector<std::shared_ptr<kit::Object>> makeMainMenu(std::shared_ptr<kit::Object> const& owner)
{
    auto delegate = MVHelperAppDelegate::create();
    std::weak_ptr<kit::Object> target = delegate;
    auto menu = kit::Menu::make("Status Menu");
    auto add = [&](std::shared_ptr<kit::Menu> const& into, std::string title, char const* action, std::string key = {}) {
        auto item = into->addItem(std::move(title), action, std::move(key));
        item->setTarget(target);
        return item;
    };

    auto taskStatus = add(menu, kit::localized("No Timer Running", "Status menu line about the running timer."), TrackerActions::kShowCurrentTaskInfo);
    auto productivity = add(menu, kit::localized("Time Tracked Today", "Status menu line about today's tracked time."), TrackerActions::kTotalTimeSpentToday);
    auto syncStatus = add(menu, "Sync Status", TrackerActions::kSyncStatus);
    syncStatus->setHidden(true);
    menu->addItem(kit::MenuItem::separator());

    add(menu, kit::localized("Start Timer…", "Status menu item that starts a timer."), TrackerActions::kStartTask);
    add(menu, kit::localized("Stop Timer", "Status menu item that stops the running timer."), TrackerActions::kStopTask);
    add(menu, kit::localized("Edit Running Timer…", "Status menu item that edits the running or latest timer."), TrackerActions::kEditRunningOrLatestTask);
    menu->addItem(kit::MenuItem::separator());

    add(menu, kit::localized("Pause until Tomorrow", "Status menu item that pauses tracking until the next day."), TrackerActions::kToggleTracking);
    auto pauseContainer = add(menu, kit::localized("Pause App Tracking for…", "Status menu item that holds the pause durations."),
        TrackerActions::kPauseTrackingForContainer);
    auto pauseMenu = kit::Menu::make(pauseContainer->title());
    for (long seconds : MainMenuNib::kPauseDurations) {
        if (seconds == 0)
            pauseMenu->addItem(kit::MenuItem::separator());
        add(pauseMenu, pauseDurationTitle(seconds), TrackerActions::kPauseTrackingFor)->setTag(seconds);
    }
    pauseContainer->setSubmenu(pauseMenu);
    menu->addItem(kit::MenuItem::separator());

    add(menu, kit::localized("Open Movira", "Status menu item that opens the main program."), TrackerActions::kStartMainApplication, "o");
    add(menu, kit::localized("Launch at Login", "Status menu item that starts the tracker at login."), TrackerActions::kToggleAutomaticLaunch);
    add(menu, kit::localized("Ask for a Timer after Being Away", "Status menu item about asking for a timer after idle time."),
        TrackerActions::kToggleAskAfterIdle);
    menu->addItem(kit::MenuItem::separator());
    add(menu, kit::localized("Quit Movira Tracker", "Status menu item that quits the tracker."), TrackerActions::kAskToQuit, "q");

    delegate->setStatusMenu(menu);
    delegate->setTaskStatusMenuItem(taskStatus);
    delegate->setProductivityScoreMenuItem(productivity);
    delegate->setSyncStatusMenuItem(syncStatus);
    if (auto application = std::dynamic_pointer_cast<kit::Application>(owner))
        application->setDelegate(std::weak_ptr<kit::ApplicationDelegate>(delegate));
    // The menu wakes first, so that the delegate's start-up finds it complete.
    return { menu, delegate };
}

}

void MainMenuNib::registerNib()
{
    kit::Nib::registerNib(kName, makeMainMenu);
}
