#pragma once

#include <utility>

#include "kit/foundation/Date.h"

// A span of time seen only through its two ends, whatever holds it: the lists and reports read a
// range through this without knowing the date-range picker's kinds of value.
class DateRange {
public:
    // 2001-01-01 00:00:00 UTC, in seconds since 1970.
    static constexpr double kReferenceDateSince1970 = 978307200;

    virtual ~DateRange() = default;

    virtual kit::Date startDate() const = 0;
    virtual kit::Date endDate() const = 0;
    // Seconds from the start to the end.
    virtual double length() const { return endDate().timeIntervalSince(startDate()); }
    // Both ends as seconds since the reference date, the start's first.
    virtual std::pair<double, double> referenceDateSeconds() const
    {
        return { startDate().timeIntervalSince1970() - kReferenceDateSince1970, endDate().timeIntervalSince1970() - kReferenceDateSince1970 };
    }
};
