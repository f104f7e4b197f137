#pragma once

#include <optional>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/DeviceSelection.h"

// Settings of the main program that this framework adds to its preference store. Each reads
// the key afresh; a missing key or a value of another type gives the default.

namespace MainAppPreferencesKeys {
inline constexpr auto kMergeProjectsWithExistingIfAvailableKey = "MainAppPreferences_mergeProjectsWithExistingIfAvailable";
inline constexpr auto kDeviceSelectionKey = "MainAppPreferences_deviceSelection";
// The stored form of DeviceSelection::all(); a set of devices is stored as an array of their
// global identifiers.
inline constexpr auto kAllDevicesValue = "all";
inline constexpr auto kShouldHideHintAboutMissingTimelineKey = "MainAppPreferences_shouldHideHintAboutMissingTimeline";
}

// Whether copying private projects into a team uses the team's projects of the same title
// instead of making second ones. Default: true, so that migrating twice makes no duplicates.
bool mergeProjectsWithExistingIfAvailable(MainAppPreferences const& preferences);
void setMergeProjectsWithExistingIfAvailable(MainAppPreferences& preferences, bool merge);

// The device filter of the main window; none while nothing is stored. A stored value that is
// neither form (another type, an array holding anything but integers) reads as all devices, so
// that a damaged setting never hides activities.
std::optional<DeviceSelection> deviceSelection(MainAppPreferences const& preferences);
// Setting none removes the key.
void setDeviceSelection(MainAppPreferences& preferences, std::optional<DeviceSelection> const& selection);

// Whether the explainer in place of the timeline (for ranges longer than a day) stays hidden;
// the explainer's own button sets it. Default: false.
bool shouldHideHintAboutMissingTimeline(MainAppPreferences const& preferences);
void setShouldHideHintAboutMissingTimeline(MainAppPreferences& preferences, bool hide);
