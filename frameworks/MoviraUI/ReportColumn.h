#pragma once

#include <memory>
#include <string>

#include "frameworks/MoviraUI/ReportColumnType.h"
#include "frameworks/MoviraUI/ReportContext.h"
#include "frameworks/MoviraUI/ReportRowGroup.h"
#include "kit/ui/TableColumn.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"

// One column of the multi-column report: which cell shows it, the table column it makes, how it
// fills that cell for a row, and how it orders and writes rows. The duration column is named
// "report_duration"; each kind has one column, shared by every report.
class ReportColumn {
public:
    explicit ReportColumn(ReportColumnType type) : m_type(type) { }

    ReportColumnType type() const { return m_type; }
    // The nib of the column's cell ("ActivityInfoCell", "DateRangeCell", "DurationCell").
    std::string nibName() const;
    kit::TableView::ViewFactory cellNib() const;
    // Also the identifier of its table column.
    std::string cellIdentifier() const { return columnIdentifier(m_type); }
    std::string title() const;
    // A table column with the title, widths and sort prototype (durations start longest first).
    std::shared_ptr<kit::TableColumn> makeTableColumn() const;
    // Fills a cell the column's nib made; a view of another class is left alone.
    void configure(std::shared_ptr<kit::View> const& view, ReportRowGroup const& row, ReportContext const& context) const;
    // Negative, zero or positive, ascending.
    int compare(ReportRowGroup const& a, ReportRowGroup const& b, ReportContext const& context) const;
    // The row's value as text, as exports write it (durations in seconds are left to the writer).
    std::string text(ReportRowGroup const& row, ReportContext const& context) const;

private:
    ReportColumnType m_type;
};

// One key of the report's sort order, made from a stored prototype and its column.
class ReportSortDescriptor {
public:
    ReportSortDescriptor(std::shared_ptr<ReportColumn const> column, bool descending)
        : m_column(std::move(column))
        , m_descending(descending)
    {
    }

    ReportColumnType kind() const { return m_column->type(); }
    bool descending() const { return m_descending; }
    int compare(ReportRowGroup const& a, ReportRowGroup const& b, ReportContext const& context) const
    {
        auto order = m_column->compare(a, b, context);
        return m_descending ? -order : order;
    }

private:
    std::shared_ptr<ReportColumn const> m_column;
    bool m_descending;
};
