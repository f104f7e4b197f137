#include "frameworks/MoviraUI/ReportColumnGrouping.h"

namespace {

char const* text(bool value) { return value ? "true" : "false"; }

}

std::vector<std::shared_ptr<ReportColumn const>> const& ReportColumnGrouping::allColumns()
{
    static auto const columns = [] {
        std::vector<std::shared_ptr<ReportColumn const>> all;
        for (auto type : { ReportColumnType::project, ReportColumnType::title, ReportColumnType::notes, ReportColumnType::timespan,
                 ReportColumnType::duration })
            all.push_back(std::make_shared<ReportColumn const>(type));
        return all;
    }();
    return columns;
}

std::map<ReportColumnType, std::shared_ptr<ReportColumn const>> const& ReportColumnGrouping::allColumnsByType()
{
    static auto const byType = [] {
        std::map<ReportColumnType, std::shared_ptr<ReportColumn const>> map;
        for (auto const& column : allColumns())
            map.emplace(column->type(), column);
        return map;
    }();
    return byType;
}

ReportColumnGrouping::ReportColumnGrouping(Settings settings)
    : m_settings(std::move(settings))
{
    for (auto const& column : allColumns()) {
        if (column->type() == ReportColumnType::duration || m_settings.columnTypes.contains(column->type()))
            m_columns.push_back(column);
    }
}

std::vector<std::string> ReportColumnGrouping::columnIdentifiers() const
{
    std::vector<std::string> identifiers;
    for (auto const& column : m_columns)
        identifiers.push_back(column->cellIdentifier());
    return identifiers;
}

std::map<std::string, std::string> ReportColumnGrouping::attributesForAnalyticsEvents() const
{
    std::map<std::string, std::string> attributes;
    std::string shown;
    for (auto const& column : m_columns)
        shown += (shown.empty() ? "" : ",") + std::string(name(column->type()));
    attributes["columns"] = shown;
    for (auto type : kAllReportColumnTypes)
        attributes["column_" + std::string(name(type))] = text(type == ReportColumnType::duration || m_settings.columnTypes.contains(type));
    attributes["includesAppActivities"] = text(includes(ActivityType::appActivity));
    attributes["includesTaskActivities"] = text(includes(ActivityType::taskActivity));
    return attributes;
}
