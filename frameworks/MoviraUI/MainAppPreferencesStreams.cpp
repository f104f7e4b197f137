#include "frameworks/MoviraUI/MainAppPreferencesStreams.h"

#include <functional>

namespace {

template<typename T>
kit::rx::Observable<T> settingObservable(std::shared_ptr<MainAppPreferences> preferences, std::string key,
    std::function<T(MainAppPreferences const&)> read)
{
    return kit::rx::Observable<T>::create([preferences = std::move(preferences), key = std::move(key), read = std::move(read)](
                                              kit::rx::Observer<T> const& observer) {
        observer.onNext(read(*preferences));
        return preferences->defaults()->observe(key, [preferences, read, observer](kit::Value const&) {
            observer.onNext(read(*preferences));
        });
    });
}

}

kit::rx::Observable<long long> hourShiftObservable(std::shared_ptr<MainAppPreferences> preferences)
{
    return settingObservable<long long>(std::move(preferences), MainAppPreferences::kHourShiftKey, [](MainAppPreferences const& p) {
        auto shift = p.hourShift();
        return shift >= 0 && shift <= 23 ? shift : 0LL;
    });
}

kit::rx::Observable<bool> includeTaskActivitiesInProductivityScoreObservable(std::shared_ptr<MainAppPreferences> preferences)
{
    return settingObservable<bool>(std::move(preferences), MainAppPreferences::kIncludeTaskActivitiesInProductivityScoreKey,
        [](MainAppPreferences const& p) { return p.includeTaskActivitiesInProductivityScore(); });
}
