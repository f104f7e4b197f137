#pragma once

#include "frameworks/MoviraUI/LabelCell.h"

// The duration column's cell: a row's total time, as the lists write durations ("1h 5m").
class DurationCell final : public LabelCell {
public:
    static constexpr auto kNibName = "DurationCell";
    static kit::TableView::ViewFactory nib() { return nibFactory<DurationCell>(kNibName); }

    double duration() const { return m_duration; }
    void setDuration(double seconds);

    std::string kindName() const override { return "DurationCell"; }

private:
    double m_duration = 0;
};
