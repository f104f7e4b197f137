#include "frameworks/MoviraUI/CalendarSettings.h"

#include <algorithm>

#include "frameworks/MoviraUI/MoviraUISettings.h"

using namespace MainAppPreferencesKeys;

std::string calendarIntegrationEnabledKey()
{
    return kCalendarIntegrationEnabledKey;
}

bool calendarIntegrationEnabledWithDefaultValue(MainAppPreferences const& preferences)
{
    return preferences.getBool(kCalendarIntegrationEnabledKey).value_or(false);
}

void setCalendarIntegrationEnabledWithDefaultValue(MainAppPreferences& preferences, bool enabled)
{
    preferences.setBool(enabled, kCalendarIntegrationEnabledKey);
}

bool calendarIntegrationExcludeCanceledEvents(MainAppPreferences const& preferences)
{
    return preferences.getBool(kCalendarIntegrationExcludeCanceledEventsKey).value_or(false);
}

void setCalendarIntegrationExcludeCanceledEvents(MainAppPreferences& preferences, bool exclude)
{
    preferences.setBool(exclude, kCalendarIntegrationExcludeCanceledEventsKey);
}

CalendarSelectionMode calendarSelectionMode(MainAppPreferences const& preferences)
{
    return storedCase<CalendarSelectionMode, 2>(preferences, kCalendarSelectionModeKey, CalendarSelectionMode::hide);
}

void setCalendarSelectionMode(MainAppPreferences& preferences, CalendarSelectionMode mode)
{
    preferences.setInt(static_cast<int>(mode), kCalendarSelectionModeKey);
}

std::vector<std::string> includedCalendarIdentifiers(MainAppPreferences const& preferences)
{
    return preferences.getStrings(kIncludedCalendarIdentifiersKey);
}

void setIncludedCalendarIdentifiers(MainAppPreferences& preferences, std::vector<std::string> const& identifiers)
{
    preferences.setStrings(identifiers, kIncludedCalendarIdentifiersKey);
}

std::vector<std::string> hiddenCalendarIdentifiers(MainAppPreferences const& preferences)
{
    return preferences.getStrings(kHiddenCalendarIdentifiersKey);
}

void setHiddenCalendarIdentifiers(MainAppPreferences& preferences, std::vector<std::string> const& identifiers)
{
    preferences.setStrings(identifiers, kHiddenCalendarIdentifiersKey);
}

bool isCalendarSelected(MainAppPreferences const& preferences, std::string const& calendarIdentifier)
{
    if (calendarSelectionMode(preferences) == CalendarSelectionMode::include)
        return std::ranges::count(includedCalendarIdentifiers(preferences), calendarIdentifier) > 0;
    return std::ranges::count(hiddenCalendarIdentifiers(preferences), calendarIdentifier) == 0;
}
