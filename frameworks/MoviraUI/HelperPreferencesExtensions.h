#pragma once

#include <optional>

#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraUI/KeyboardShortcut.h"

// Settings of the tracker that this framework adds to its preference store. Each reads the
// key afresh, so a change made by the main program's preference panes counts at once; a
// missing key, or a value of the wrong type, gives the default.

// What happens when a detected call ends and is not saved at once.
enum class HelperPreferencesCallNotificationMode : int {
    // A user notification offers to record the call.
    notification = 0,
    // The time-entry editor opens at once.
    popover = 1,
    // Nothing.
    nothing = 2,
};

namespace HelperPreferencesKeys {
inline constexpr auto kCallNotificationModeKey = "HelperPreferences_callNotificationMode";
inline constexpr auto kColorStatusItemForCurrentTaskProjectKey = "HelperPreferences_colorStatusItemForCurrentTaskProject";
inline constexpr auto kOngoingTaskActivityManagerSuggestPreviousProjectIDByDefaultKey
    = "OngoingTaskActivityManager_suggestPreviousProjectIDByDefault";
}

// The start-task shortcut, stored under HelperPreferences::startTaskShortcutKey(); none when no
// shortcut was recorded or the stored value is none. Setting none removes it.
std::optional<KeyboardShortcut> startTaskShortcut(HelperPreferences const& preferences);
void setStartTaskShortcut(HelperPreferences& preferences, std::optional<KeyboardShortcut> const& shortcut);

// Default: notification. A stored number that is no mode counts as missing.
HelperPreferencesCallNotificationMode callNotificationMode(HelperPreferences const& preferences);
void setCallNotificationMode(HelperPreferences& preferences, HelperPreferencesCallNotificationMode mode);

// Whether the status item (and the main window's stop button) take the colour of the running
// timer's project. Default: false.
bool colorStatusItemForCurrentTaskProject(HelperPreferences const& preferences);
void setColorStatusItemForCurrentTaskProject(HelperPreferences& preferences, bool color);

// Whether a new timer starts with the project of the latest time entry selected. Default: false.
bool ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault(HelperPreferences const& preferences);
void setOngoingTaskActivityManagerSuggestPreviousProjectIDByDefault(HelperPreferences& preferences, bool suggest);
