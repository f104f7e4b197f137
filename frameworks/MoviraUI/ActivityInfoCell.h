#pragma once

#include <optional>

#include "frameworks/MoviraUI/ActivityListDisplayable.h"
#include "frameworks/MoviraUI/LabelCell.h"
#include "kit/ui/TextLayout.h"

// The details column's cell: what a row stands for, dimmed when the text stands in for a
// missing one, with the project's colour and, for lists without a duration column, the
// row's duration after the text.
class ActivityInfoCell final : public LabelCell {
public:
    static constexpr auto kNibName = "ActivityInfoCell";
    static kit::TableView::ViewFactory nib() { return nibFactory<ActivityInfoCell>(kNibName); }

    void configure(ActivityInfoPresentation presentation, std::optional<double> duration = std::nullopt);
    void setLineBreakMode(kit::LineBreakMode mode);

    ActivityInfoPresentation const& presentation() const { return m_presentation; }
    std::optional<double> const& duration() const { return m_duration; }

    std::string kindName() const override { return "ActivityInfoCell"; }

private:
    ActivityInfoPresentation m_presentation;
    std::optional<double> m_duration;
};
