#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frameworks/MoviraUI/ActivityType.h"
#include "frameworks/MoviraUI/ReportColumn.h"

// Which columns a multi-column report shows and so which rows it has: one row per distinct
// value of the chosen kinds, the duration always shown. Made from the column settings.
class ReportColumnGrouping {
public:
    struct Settings {
        // Led by the kinds the user chose; duration among them or not, it is always shown.
        std::set<ReportColumnType> columnTypes { ReportColumnType::project, ReportColumnType::title };
        std::set<ActivityType> activityTypes { ActivityType::appActivity, ActivityType::taskActivity };
        bool operator==(Settings const&) const = default;
    };

    // Every report column in display order, and the same by kind.
    static std::vector<std::shared_ptr<ReportColumn const>> const& allColumns();
    static std::map<ReportColumnType, std::shared_ptr<ReportColumn const>> const& allColumnsByType();

    ReportColumnGrouping() : ReportColumnGrouping(Settings {}) { }
    explicit ReportColumnGrouping(Settings settings);

    Settings const& settings() const { return m_settings; }
    // The shown columns, in display order: the chosen kinds and the duration.
    std::vector<std::shared_ptr<ReportColumn const>> const& columns() const { return m_columns; }
    std::vector<std::string> columnIdentifiers() const;
    bool groupsBy(ReportColumnType type) const { return type != ReportColumnType::duration && m_settings.columnTypes.contains(type); }
    bool includes(ActivityType type) const { return m_settings.activityTypes.contains(type); }
    // "columns" (the shown kinds joined by ","), "column_" + each kind, "includesAppActivities"
    // and "includesTaskActivities", each "true" or "false".
    std::map<std::string, std::string> attributesForAnalyticsEvents() const;

    bool operator==(ReportColumnGrouping const& other) const { return m_settings == other.m_settings; }

private:
    Settings m_settings;
    std::vector<std::shared_ptr<ReportColumn const>> m_columns;
};
