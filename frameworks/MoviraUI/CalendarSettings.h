#pragma once

#include <string>
#include <vector>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"

// The calendar settings this framework adds to the main program's store: whether the timeline
// shows calendar events at all, whether it leaves out cancelled ones, and which calendars it
// shows. Reads take the key afresh; a missing key or a value of another type gives the default.

namespace MainAppPreferencesKeys {
inline constexpr auto kCalendarIntegrationEnabledKey = "MainAppPreferences_calendarIntegrationEnabled";
inline constexpr auto kCalendarIntegrationExcludeCanceledEventsKey = "MainAppPreferences_calendarIntegrationExcludeCanceledEvents";
inline constexpr auto kCalendarSelectionModeKey = "MainAppPreferences_calendarSelectionMode";
inline constexpr auto kIncludedCalendarIdentifiersKey = "MainAppPreferences_includedCalendarIdentifiers";
inline constexpr auto kHiddenCalendarIdentifiersKey = "MainAppPreferences_hiddenCalendarIdentifiers";
// The names under which controls bind to the two Boolean settings.
inline constexpr auto kCalendarIntegrationEnabledWithDefaultValueKeyPath = "calendarIntegrationEnabledWithDefaultValue";
inline constexpr auto kCalendarIntegrationExcludeCanceledEventsKeyPath = "calendarIntegrationExcludeCanceledEvents";
}

// Which list decides the shown calendars: in hide mode every calendar but the hidden ones (so a
// new calendar shows), in include mode only the included ones.
enum class CalendarSelectionMode : int {
    hide = 0,
    include = 1,
};

std::string calendarIntegrationEnabledKey();

// The integration switch, off while nothing is stored.
bool calendarIntegrationEnabledWithDefaultValue(MainAppPreferences const& preferences);
void setCalendarIntegrationEnabledWithDefaultValue(MainAppPreferences& preferences, bool enabled);

// Default: false, so cancelled events are shown until the user hides them.
bool calendarIntegrationExcludeCanceledEvents(MainAppPreferences const& preferences);
void setCalendarIntegrationExcludeCanceledEvents(MainAppPreferences& preferences, bool exclude);

// Default: hide; a stored number that is no mode counts as missing.
CalendarSelectionMode calendarSelectionMode(MainAppPreferences const& preferences);
void setCalendarSelectionMode(MainAppPreferences& preferences, CalendarSelectionMode mode);

// The lists in their stored order (elements that are not texts skipped); each setter replaces
// the whole list.
std::vector<std::string> includedCalendarIdentifiers(MainAppPreferences const& preferences);
void setIncludedCalendarIdentifiers(MainAppPreferences& preferences, std::vector<std::string> const& identifiers);
std::vector<std::string> hiddenCalendarIdentifiers(MainAppPreferences const& preferences);
void setHiddenCalendarIdentifiers(MainAppPreferences& preferences, std::vector<std::string> const& identifiers);

// Whether a calendar's events are shown under the stored mode and lists (the integration switch
// aside).
bool isCalendarSelected(MainAppPreferences const& preferences, std::string const& calendarIdentifier);
