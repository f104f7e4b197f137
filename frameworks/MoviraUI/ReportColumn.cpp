#include "frameworks/MoviraUI/ReportColumn.h"

#include "frameworks/MoviraDatabase/DurationFormatter.h"
#include "frameworks/MoviraUI/ActivityInfoCell.h"
#include "frameworks/MoviraUI/DateRangeCell.h"
#include "frameworks/MoviraUI/DurationCell.h"
#include "kit/foundation/Localization.h"

namespace {

template<typename T>
int threeWay(T const& a, T const& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::string const& textOrEmpty(std::optional<std::string> const& text)
{
    static std::string const empty;
    return text ? *text : empty;
}

struct Widths {
    double min;
    double width;
    double max;
};

Widths widths(ReportColumnType type)
{
    switch (type) {
    case ReportColumnType::duration:
        return { 60, 80, 140 };
    case ReportColumnType::timespan:
        return { 120, 200, 320 };
    case ReportColumnType::project:
    case ReportColumnType::title:
    case ReportColumnType::notes:
        break;
    }
    return { 80, 200, 2000 };
}

}

std::string ReportColumn::nibName() const
{
    switch (m_type) {
    case ReportColumnType::duration:
        return DurationCell::kNibName;
    case ReportColumnType::timespan:
        return DateRangeCell::kNibName;
    case ReportColumnType::project:
    case ReportColumnType::title:
    case ReportColumnType::notes:
        break;
    }
    return ActivityInfoCell::kNibName;
}

kit::TableView::ViewFactory ReportColumn::cellNib() const
{
    switch (m_type) {
    case ReportColumnType::duration:
        return DurationCell::nib();
    case ReportColumnType::timespan:
        return DateRangeCell::nib();
    case ReportColumnType::project:
    case ReportColumnType::title:
    case ReportColumnType::notes:
        break;
    }
    return ActivityInfoCell::nib();
}

std::string ReportColumn::title() const
{
    switch (m_type) {
    case ReportColumnType::duration:
        return kit::localized("Duration", "Header of the report column of durations.");
    case ReportColumnType::project:
        return kit::localized("Project", "Header of the report column of projects.");
    case ReportColumnType::title:
        return kit::localized("Title", "Header of the report column of titles.");
    case ReportColumnType::notes:
        return kit::localized("Notes", "Header of the report column of notes.");
    case ReportColumnType::timespan:
        return kit::localized("Time Span", "Header of the report column of start and end times.");
    }
    return {};
}

std::shared_ptr<kit::TableColumn> ReportColumn::makeTableColumn() const
{
    auto column = kit::TableColumn::make(cellIdentifier());
    column->setTitle(title());
    auto [min, width, max] = widths(m_type);
    column->setMinWidth(min);
    column->setMaxWidth(max);
    column->setWidth(width);
    column->setEditable(false);
    column->setSortDescriptorPrototype(sortDescriptor(m_type, m_type == ReportColumnType::duration));
    return column;
}

void ReportColumn::configure(std::shared_ptr<kit::View> const& view, ReportRowGroup const& row, ReportContext const& context) const
{
    if (m_type == ReportColumnType::duration) {
        if (auto cell = std::dynamic_pointer_cast<DurationCell>(view))
            cell->setDuration(row.duration());
        return;
    }
    if (m_type == ReportColumnType::timespan) {
        if (auto cell = std::dynamic_pointer_cast<DateRangeCell>(view))
            cell->setDateRange(row.descriptor().timespan ? row.descriptor().timespan : row.dateRange());
        return;
    }
    auto cell = std::dynamic_pointer_cast<ActivityInfoCell>(view);
    if (!cell)
        return;
    auto const& descriptor = row.descriptor();
    switch (m_type) {
    case ReportColumnType::project:
        cell->configure({ context.projectTitle(descriptor.projectID), !descriptor.projectID, context.projectColor(descriptor.projectID) });
        return;
    case ReportColumnType::title:
        cell->configure(row.presentation());
        return;
    case ReportColumnType::notes:
        cell->configure({ textOrEmpty(descriptor.notes), false, std::nullopt });
        return;
    case ReportColumnType::duration:
    case ReportColumnType::timespan:
        return;
    }
}

int ReportColumn::compare(ReportRowGroup const& a, ReportRowGroup const& b, ReportContext const& context) const
{
    auto const& x = a.descriptor();
    auto const& y = b.descriptor();
    switch (m_type) {
    case ReportColumnType::duration:
        return threeWay(a.duration(), b.duration());
    case ReportColumnType::project:
        if (x.projectID == y.projectID)
            return 0;
        return threeWay(context.projectTitle(x.projectID), context.projectTitle(y.projectID));
    case ReportColumnType::title:
        return threeWay(textOrEmpty(x.title), textOrEmpty(y.title));
    case ReportColumnType::notes:
        return threeWay(textOrEmpty(x.notes), textOrEmpty(y.notes));
    case ReportColumnType::timespan: {
        auto first = a.dateRange();
        auto second = b.dateRange();
        if (!first || !second)
            return threeWay(first.has_value(), second.has_value());
        if (auto order = threeWay(first->start, second->start))
            return order;
        return threeWay(first->end, second->end);
    }
    }
    return 0;
}

std::string ReportColumn::text(ReportRowGroup const& row, ReportContext const& context) const
{
    auto const& descriptor = row.descriptor();
    switch (m_type) {
    case ReportColumnType::duration:
        return DurationFormatter::positional.format(row.duration());
    case ReportColumnType::project:
        return context.projectTitle(descriptor.projectID);
    case ReportColumnType::title:
        return textOrEmpty(descriptor.title);
    case ReportColumnType::notes:
        return textOrEmpty(descriptor.notes);
    case ReportColumnType::timespan: {
        auto range = descriptor.timespan ? descriptor.timespan : row.dateRange();
        return range ? DateRangeCell::text(*range) : std::string();
    }
    }
    return {};
}
