#pragma once

#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraUI/TimelineContainerView.h"
#include "kit/rx/Observable.h"

// Where the timeline's calendar and integration rows come from: the events that overlap a range,
// delivered on the main thread, again whenever they change. AppleCalendarEventSource and the
// integrations' IntegrationEventViewModel stand behind it.
class TimelineEventSource {
public:
    virtual ~TimelineEventSource() = default;
    virtual kit::rx::Observable<std::vector<TimelineEvent>> timelineEvents(DateRangeHolder const& range) const = 0;
};
