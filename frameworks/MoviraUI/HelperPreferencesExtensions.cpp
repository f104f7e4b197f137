#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"

#include "frameworks/MoviraUI/FakeShortcutTransformer.h"

std::optional<KeyboardShortcut> startTaskShortcut(HelperPreferences const& preferences)
{
    return FakeShortcutTransformer::sharedInstance()->transformedValue(preferences.object(HelperPreferences::startTaskShortcutKey()));
}

void setStartTaskShortcut(HelperPreferences& preferences, std::optional<KeyboardShortcut> const& shortcut)
{
    preferences.setObject(FakeShortcutTransformer::sharedInstance()->reverseTransformedValue(shortcut),
        HelperPreferences::startTaskShortcutKey());
}

HelperPreferencesCallNotificationMode callNotificationMode(HelperPreferences const& preferences)
{
    auto stored = preferences.getInt(HelperPreferencesKeys::kCallNotificationModeKey);
    if (!stored || *stored < 0 || *stored > static_cast<long long>(HelperPreferencesCallNotificationMode::nothing))
        return HelperPreferencesCallNotificationMode::notification;
    return static_cast<HelperPreferencesCallNotificationMode>(*stored);
}

void setCallNotificationMode(HelperPreferences& preferences, HelperPreferencesCallNotificationMode mode)
{
    preferences.setInt(static_cast<long long>(mode), HelperPreferencesKeys::kCallNotificationModeKey);
}

bool colorStatusItemForCurrentTaskProject(HelperPreferences const& preferences)
{
    return preferences.getBool(HelperPreferencesKeys::kColorStatusItemForCurrentTaskProjectKey).value_or(false);
}

void setColorStatusItemForCurrentTaskProject(HelperPreferences& preferences, bool color)
{
    preferences.setBool(color, HelperPreferencesKeys::kColorStatusItemForCurrentTaskProjectKey);
}

bool ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault(HelperPreferences const& preferences)
{
    return preferences.getBool(HelperPreferencesKeys::kOngoingTaskActivityManagerSuggestPreviousProjectIDByDefaultKey)
        .value_or(false);
}

void setOngoingTaskActivityManagerSuggestPreviousProjectIDByDefault(HelperPreferences& preferences, bool suggest)
{
    preferences.setBool(suggest, HelperPreferencesKeys::kOngoingTaskActivityManagerSuggestPreviousProjectIDByDefaultKey);
}
