#pragma once

#include "frameworks/MoviraUI/TaskActivityQuickStartProvider.h"

// The actions of the tracker's status menu, each named once, as the runtime sees them. The
// nib gives them to its items, the application delegate answers them and the status menu
// validates them; a misspelt name would only disable an item, so every use goes through here.
class TrackerActions {
public:
    TrackerActions() = delete;

    static constexpr auto kStartMainApplication = "startMainApplication:";
    static constexpr auto kStartTask = TaskActivityQuickStartProvider::kStartTaskAction;
    static constexpr auto kStopTask = "stopTask:";
    static constexpr auto kEditRunningOrLatestTask = "editRunningOrLatestTask:";
    static constexpr auto kToggleAutomaticLaunch = "toggleAutomaticLaunch:";
    static constexpr auto kToggleAskAfterIdle = "toggleAskAfterIdle:";
    static constexpr auto kAskToQuit = "askToQuit:";
    static constexpr auto kToggleTracking = "toggleTracking:";
    static constexpr auto kPauseTrackingFor = "pauseTrackingFor:";
    static constexpr auto kRelaunch = "relaunch:";
    // Items that only show information or hold a submenu.
    static constexpr auto kTotalTimeSpentToday = "totalTimeSpentToday:";
    static constexpr auto kShowCurrentTaskInfo = "showCurrentTaskInfo:";
    static constexpr auto kSyncStatus = "syncStatus:";
    static constexpr auto kPauseTrackingForContainer = "pauseTrackingForContainer:";
};
