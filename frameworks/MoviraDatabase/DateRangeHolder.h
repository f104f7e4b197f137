#pragma once

#include "kit/foundation/Date.h"

// A span of time handed between the date-range picker, the timeline and the lists: a plain start
// and end, the end not included.
struct DateRangeHolder {
    kit::Date start {};
    kit::Date end {};

    double duration() const { return end.timeIntervalSince(start); }
    bool contains(kit::Date date) const { return date >= start && date < end; }
    bool operator==(DateRangeHolder const&) const = default;
};
