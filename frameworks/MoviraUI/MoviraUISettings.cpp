#include "frameworks/MoviraUI/MoviraUISettings.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

using namespace MainAppPreferencesKeys;

// The current value of one key of the store, then its value after each change of the key by
// any process; the store's own change notice decides when to read again.
template<typename T>
kit::rx::Observable<T> settingStream(std::shared_ptr<MainAppPreferences> const& preferences, char const* key,
    T (*read)(MainAppPreferences const&))
{
    return kit::rx::Observable<T>::create([preferences, key, read](kit::rx::Observer<T> const& observer) {
        observer.onNext(read(*preferences));
        return preferences->defaults()->observe(
            key, [weak = std::weak_ptr<MainAppPreferences>(preferences), read, observer](kit::Value const&) {
                if (auto strong = weak.lock())
                    observer.onNext(read(*strong));
            });
    })
        .distinctUntilChanged();
}

}

std::optional<TopLevelProjectColorScheme> topLevelProjectColorSchemeFromRawValue(long long rawValue)
{
    return enumerationCase<TopLevelProjectColorScheme, kTopLevelProjectColorSchemeCount>(rawValue);
}

std::optional<ChildProjectColorScheme> childProjectColorSchemeFromRawValue(long long rawValue)
{
    return enumerationCase<ChildProjectColorScheme, kChildProjectColorSchemeCount>(rawValue);
}

bool popoverAnimationsEnabled(MainAppPreferences const& preferences)
{
    return preferences.getBool(kPopoverAnimationsEnabledKey).value_or(true);
}

void setPopoverAnimationsEnabled(MainAppPreferences& preferences, bool enabled)
{
    preferences.setBool(enabled, kPopoverAnimationsEnabledKey);
}

double activityDurationThreshold(MainAppPreferences const& preferences)
{
    auto seconds = preferences.getDouble(kActivityDurationThresholdKey).value_or(0);
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void setActivityDurationThreshold(MainAppPreferences& preferences, double seconds)
{
    preferences.setDouble(seconds, kActivityDurationThresholdKey);
}

TopLevelProjectColorScheme topLevelProjectColorScheme(MainAppPreferences const& preferences)
{
    return storedCase<TopLevelProjectColorScheme, kTopLevelProjectColorSchemeCount>(
        preferences, kTopLevelProjectColorSchemeKey, TopLevelProjectColorScheme::vibrant);
}

void setTopLevelProjectColorScheme(MainAppPreferences& preferences, TopLevelProjectColorScheme scheme)
{
    preferences.setInt(static_cast<int>(scheme), kTopLevelProjectColorSchemeKey);
}

ChildProjectColorScheme childProjectColorScheme(MainAppPreferences const& preferences)
{
    return storedCase<ChildProjectColorScheme, kChildProjectColorSchemeCount>(
        preferences, kChildProjectColorSchemeKey, ChildProjectColorScheme::similarToParent);
}

void setChildProjectColorScheme(MainAppPreferences& preferences, ChildProjectColorScheme scheme)
{
    preferences.setInt(static_cast<int>(scheme), kChildProjectColorSchemeKey);
}

kit::rx::Observable<double> activityDurationThresholdStream(std::shared_ptr<MainAppPreferences> const& preferences)
{
    return settingStream<double>(preferences, kActivityDurationThresholdKey, &activityDurationThreshold);
}
