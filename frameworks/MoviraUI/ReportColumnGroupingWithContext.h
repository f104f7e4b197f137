#pragma once

#include "frameworks/MoviraUI/ReportColumnGrouping.h"
#include "frameworks/MoviraUI/ReportContext.h"

// A multi-column report's columns together with what its cells read: the grouping the rows
// were made with and the projects of that moment. The report table's cells and the writers
// take one.
class ReportColumnGroupingWithContext {
public:
    ReportColumnGroupingWithContext(ReportColumnGrouping grouping, ReportContext context)
        : m_grouping(std::move(grouping))
        , m_context(std::move(context))
    {
    }

    ReportColumnGrouping const& grouping() const { return m_grouping; }
    ReportContext const& context() const { return m_context; }

private:
    ReportColumnGrouping m_grouping;
    ReportContext m_context;
};
