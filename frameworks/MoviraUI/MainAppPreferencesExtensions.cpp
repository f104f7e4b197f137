#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"

#include <string>

bool mergeProjectsWithExistingIfAvailable(MainAppPreferences const& preferences)
{
    return preferences.getBool(MainAppPreferencesKeys::kMergeProjectsWithExistingIfAvailableKey).value_or(true);
}

void setMergeProjectsWithExistingIfAvailable(MainAppPreferences& preferences, bool merge)
{
    preferences.setBool(merge, MainAppPreferencesKeys::kMergeProjectsWithExistingIfAvailableKey);
}

std::optional<DeviceSelection> deviceSelection(MainAppPreferences const& preferences)
{
    auto stored = preferences.object(MainAppPreferencesKeys::kDeviceSelectionKey);
    if (stored.isNone())
        return std::nullopt;
    auto identifiers = stored.asArray();
    if (!identifiers)
        return DeviceSelection::all();
    std::set<std::int64_t> globalIDs;
    for (auto const& element : *identifiers) {
        auto globalID = element.asInteger();
        if (!globalID)
            return DeviceSelection::all();
        globalIDs.insert(*globalID);
    }
    return DeviceSelection::devices(std::move(globalIDs));
}

void setDeviceSelection(MainAppPreferences& preferences, std::optional<DeviceSelection> const& selection)
{
    if (!selection) {
        preferences.removeObject(MainAppPreferencesKeys::kDeviceSelectionKey);
        return;
    }
    if (selection->isAll()) {
        preferences.setObject(kit::Value(std::string(MainAppPreferencesKeys::kAllDevicesValue)),
            MainAppPreferencesKeys::kDeviceSelectionKey);
        return;
    }
    kit::Value::Array identifiers;
    for (auto globalID : *selection->globalIDs())
        identifiers.emplace_back(static_cast<long long>(globalID));
    preferences.setObject(kit::Value(std::move(identifiers)), MainAppPreferencesKeys::kDeviceSelectionKey);
}

bool shouldHideHintAboutMissingTimeline(MainAppPreferences const& preferences)
{
    return preferences.getBool(MainAppPreferencesKeys::kShouldHideHintAboutMissingTimelineKey).value_or(false);
}

void setShouldHideHintAboutMissingTimeline(MainAppPreferences& preferences, bool hide)
{
    preferences.setBool(hide, MainAppPreferencesKeys::kShouldHideHintAboutMissingTimelineKey);
}
