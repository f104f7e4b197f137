#include "Movira/app/DateRangeRequestedByURL.h"

#include <utility>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/TimeRecapNotifier.h"
#include "kit/foundation/NotificationCenter.h"

namespace {

std::optional<RequestedDateRange>& pendingRequest()
{
    static std::optional<RequestedDateRange> request;
    return request;
}

}

void DateRangeRequestedByURL::request(RequestedDateRange range)
{
    pendingRequest() = range;
    kit::NotificationCenter::defaultCenter().post(kRequestedNotification);
}

std::optional<RequestedDateRange> DateRangeRequestedByURL::pending()
{
    return pendingRequest();
}

std::optional<CalendarUnitDateRange> DateRangeRequestedByURL::consume()
{
    auto request = std::exchange(pendingRequest(), std::nullopt);
    if (!request)
        return std::nullopt;
    return rangeFor(*request);
}

std::optional<CalendarUnitDateRange> DateRangeRequestedByURL::rangeFor(RequestedDateRange range)
{
    auto hourShift = MainAppPreferences::sharedInstance()->hourShift();
    switch (range) {
    case RequestedDateRange::previousRecapPeriod: {
        auto unit = TimeRecapNotifier::sharedInstance()->notificationFrequencyCalendarComponent();
        if (!unit)
            return std::nullopt;
        return CalendarUnitDateRange { .offset = -1, .unit = *unit, .hourShift = hourShift };
    }
    case RequestedDateRange::today:
        return CalendarUnitDateRange { .offset = 0, .unit = kit::CalendarUnit::Day, .hourShift = hourShift };
    }
    return std::nullopt;
}

void DateRangeRequestedByURL::resetForTesting()
{
    pendingRequest().reset();
}
