#pragma once

#include <optional>

#include "kit/foundation/Calendar.h"

// A date-range picker value of the calendar-unit kind: `offset` whole units from the unit that
// holds the present moment (0 the current one, -1 the one before), days starting `hourShift`
// hours after midnight.
struct CalendarUnitDateRange {
    long offset = 0;
    kit::CalendarUnit unit = kit::CalendarUnit::Day;
    long long hourShift = 0;
    bool operator==(CalendarUnitDateRange const&) const = default;
};

// Which range a link asked the main window to show.
enum class RequestedDateRange {
    // The recap period before the current one (the time-recap link).
    previousRecapPeriod,
    // Today (the Screen Time link).
    today,
};

// The date range that a link asked for, kept until a main window takes it, once. Links may
// arrive before any main window exists (or while onboarding is shown), so the request waits;
// a newer request replaces an older one. The main window takes it when its window is set up
// and whenever kRequestedNotification is posted while it is open. Main thread.
class DateRangeRequestedByURL {
public:
    // Posted on the default centre after each request.
    static constexpr auto kRequestedNotification = "DateRangeRequestedByURL.requested";

    static void request(RequestedDateRange range);
    static std::optional<RequestedDateRange> pending();
    // Takes the pending request and gives its range, built now; none when nothing was pending,
    // or when the previous recap period was asked for and recaps no longer have a frequency
    // (the request is gone either way).
    static std::optional<CalendarUnitDateRange> consume();
    // The range of a request as of now: the hour shift of the preferences, and for the recap
    // period the notifier's frequency (none without one).
    static std::optional<CalendarUnitDateRange> rangeFor(RequestedDateRange range);

    static void resetForTesting();
};
