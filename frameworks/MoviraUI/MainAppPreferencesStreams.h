#pragma once

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/rx/Observable.h"

// Settings of the main program as streams: each emits the current value on subscription and
// again after every change of its key, by this program or another, until disposed. Repeated
// values are passed on; callers that want changes only add distinctUntilChanged.

// The day-start hour; a stored value outside 0 to 23 reads as 0.
kit::rx::Observable<long long> hourShiftObservable(std::shared_ptr<MainAppPreferences> preferences);
kit::rx::Observable<bool> includeTaskActivitiesInProductivityScoreObservable(std::shared_ptr<MainAppPreferences> preferences);
