#pragma once

#include <memory>

#include "frameworks/MoviraUI/ActivityListViewModel.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Observable.h"

// Values the window derives from what the activity lists show: the time they cover, each second
// once (as the durations count it), and 0 while they show nothing. Computed on the queue for
// each new list; a subscriber gets the latest value at once while the stream is connected.
class ActivityListDerivedValues {
public:
    ActivityListDerivedValues(std::shared_ptr<ActivityListViewModel> const& activityList, std::shared_ptr<kit::OperationQueue> queue);

    kit::rx::Observable<double> totalDuration() const { return m_totalDuration; }

private:
    kit::rx::Observable<double> m_totalDuration;
};
