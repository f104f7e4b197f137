#pragma once

#include <optional>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraUI/LabelCell.h"

// The date-range column's cell: when a row starts and ends ("Mar 3, 09:15 – 10:40"); the end
// leaves out the day when it is the start's. Empty for a row without a span.
class DateRangeCell final : public LabelCell {
public:
    static constexpr auto kNibName = "DateRangeCell";
    static kit::TableView::ViewFactory nib() { return nibFactory<DateRangeCell>(kNibName); }

    std::optional<DateRangeHolder> const& dateRange() const { return m_dateRange; }
    void setDateRange(std::optional<DateRangeHolder> range);

    // The text the cell shows for a span.
    static std::string text(DateRangeHolder const& range);

    std::string kindName() const override { return "DateRangeCell"; }

private:
    std::optional<DateRangeHolder> m_dateRange;
};
