#pragma once

#include "frameworks/MoviraLegacy/MainAppPreferences.h"

// Settings of the main program that the database's operations take, kept in the main
// program's store. Each reads the key afresh; a missing key or a value of another type gives
// the default.

namespace MainAppPreferencesKeys {
inline constexpr auto kMergeProjectsWithExistingIfAvailableKey = "MainAppPreferences_mergeProjectsWithExistingIfAvailable";
}

// Whether copying private projects into a team uses the team's projects of the same title
// instead of making second ones. Default: true, so that migrating twice makes no duplicates.
bool mergeProjectsWithExistingIfAvailable(MainAppPreferences const& preferences);
void setMergeProjectsWithExistingIfAvailable(MainAppPreferences& preferences, bool merge);
