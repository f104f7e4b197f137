#pragma once

#include <any>
#include <memory>

#include "frameworks/MoviraDatabase/DateRange.h"
#include "kit/ui/DateRangePickerValue.h"

// The date-range picker's value seen as a DateRange: it only reads the value, so the relative
// kinds follow the clock at each reading and no hour shift is applied (the holder applies it).
class PickerDateRange final : public DateRange {
public:
    explicit PickerDateRange(kit::DateRangePickerValue value) : m_value(std::move(value)) { }

    kit::DateRangePickerValue const& value() const { return m_value; }

    kit::Date startDate() const override { return m_value.start(); }
    kit::Date endDate() const override { return m_value.end(); }
    double length() const override;
    std::pair<double, double> referenceDateSeconds() const override;

    // A value held untyped as a DateRange: a picker value (or one already wrapped) gives its
    // range, anything else none.
    static std::shared_ptr<DateRange const> from(std::any const& value);

private:
    kit::DateRangePickerValue m_value;
};
