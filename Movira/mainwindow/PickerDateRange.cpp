#include "Movira/mainwindow/PickerDateRange.h"

// Both ends come from one reading, so that a range read across midnight stays whole.
double PickerDateRange::length() const
{
    auto interval = m_value.interval();
    return interval.end.timeIntervalSince(interval.start);
}

std::pair<double, double> PickerDateRange::referenceDateSeconds() const
{
    auto interval = m_value.interval();
    return { interval.start.timeIntervalSince1970() - kReferenceDateSince1970, interval.end.timeIntervalSince1970() - kReferenceDateSince1970 };
}

std::shared_ptr<DateRange const> PickerDateRange::from(std::any const& value)
{
    if (auto const* picked = std::any_cast<kit::DateRangePickerValue>(&value))
        return std::make_shared<PickerDateRange>(*picked);
    if (auto const* wrapped = std::any_cast<PickerDateRange>(&value))
        return std::make_shared<PickerDateRange>(*wrapped);
    if (auto const* shared = std::any_cast<std::shared_ptr<DateRange const>>(&value))
        return *shared;
    return nullptr;
}
