#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"

bool mergeProjectsWithExistingIfAvailable(MainAppPreferences const& preferences)
{
    return preferences.getBool(MainAppPreferencesKeys::kMergeProjectsWithExistingIfAvailableKey).value_or(true);
}

void setMergeProjectsWithExistingIfAvailable(MainAppPreferences& preferences, bool merge)
{
    preferences.setBool(merge, MainAppPreferencesKeys::kMergeProjectsWithExistingIfAvailableKey);
}
