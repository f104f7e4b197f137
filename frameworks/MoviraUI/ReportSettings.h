#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraUI/ActivityListHierarchyNode.h"
#include "frameworks/MoviraUI/GroupingMode.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Observable.h"

// The hierarchical ("Advanced") report's settings: how the report groups (its levels, used as
// the grouping mode of the report's tree), which records it includes and which of their
// properties its writers show. A value; the report settings controller keeps the user's
// choices in a builder that publishes each new value.
class ReportSettings final : public GroupingMode {
public:
    // The top levels of the report, in order.
    enum class Grouping : std::uint8_t {
        project = 0,
        projectHierarchy = 1,
        day = 2,
    };

    // Which properties of a time entry the writers show.
    struct TaskActivityProperties {
        static constexpr std::uint8_t kTaskActivityTitle = 1;
        static constexpr std::uint8_t kTimespan = 2;
        static constexpr std::uint8_t kNotes = 4;
        static std::array<TaskActivityProperties, 3> const& all();

        std::uint8_t rawValue = kTaskActivityTitle | kTimespan | kNotes;
        bool contains(TaskActivityProperties option) const { return (rawValue & option.rawValue) == option.rawValue; }
        bool operator==(TaskActivityProperties const&) const = default;
    };

    // Which properties of an app activity the writers show.
    struct AppActivityProperties {
        static constexpr std::uint8_t kApplication = 1;
        static constexpr std::uint8_t kWindowTitle = 2;
        static constexpr std::uint8_t kLocation = 4;
        static std::array<AppActivityProperties, 3> const& all();

        std::uint8_t rawValue = kApplication | kWindowTitle | kLocation;
        bool contains(AppActivityProperties option) const { return (rawValue & option.rawValue) == option.rawValue; }
        // The name of a single option ("windowTitle"); none for other values.
        std::optional<std::string> caseName() const;
        bool operator==(AppActivityProperties const&) const = default;
    };

    class Builder;

    // The report's own title; none leaves it to the selected projects.
    std::optional<std::string> reportTitle {};
    std::vector<Grouping> groupings { Grouping::project };
    bool taskActivitiesIncluded = true;
    TaskActivityProperties taskActivityProperties {};
    bool alsoGroupByTaskActivityTitle = true;
    bool appActivitiesIncluded = true;
    AppActivityProperties appActivityProperties {};
    bool alsoGroupByApplication = true;
    bool includeAppActivitiesThatArePartOfATaskActivity = false;
    // Hours after midnight at which the report's days begin; none follows the preferences.
    std::optional<int> hourShift {};

    bool operator==(ReportSettings const&) const;

    // Whether the report lists every record on a row of its own, without groups above them.
    bool groupsByRawData() const { return groupings.empty(); }
    // The hour shift in force: the settings' own, else the main program's.
    long long effectiveHourShift() const;

    std::string identifier() const override { return "MoviraUI.ReportSettings"; }
    std::string title() const override;
    bool showsDateRangeColumn() const override { return true; }
    std::vector<GroupingLevel> levels() const override;
    RecordSelection recordSelection() const override;
    kit::SortDescriptor defaultSortDescriptor() const override { return sortDescriptor(); }

    // The report's order of rows: days and hours from the earliest, other rows longest first,
    // then by title, with the unassigned row last.
    static bool sortingBlock(ActivityListHierarchyNode const& first, ActivityListHierarchyNode const& second);
    // That order as the Advanced list's sort descriptor: no key, ascending, a comparator over
    // rows that answers ascending when `sortingBlock` puts the first before the second and
    // descending otherwise.
    static kit::SortDescriptor sortDescriptor();
};

// A grouping printed as its type-qualified case name: "MoviraUI.ReportSettings.Grouping.project".
std::string description(ReportSettings::Grouping grouping);
// A list printed as "[" elements separated by ", " "]".
std::string description(std::vector<ReportSettings::Grouping> const& groupings);

// The user's report settings while they are being made: the value of the moment and a stream
// of it (the current value at once, then each change). Owned by the report settings controller.
class ReportSettings::Builder {
public:
    Builder() = default;
    explicit Builder(ReportSettings settings) : m_settings(std::move(settings)) { }

    ReportSettings reportSettings() const { return m_settings.value(); }
    void setReportSettings(ReportSettings settings);
    rx::Observable<ReportSettings> reportSettingsObservable() const { return m_settings.asObservable(); }

private:
    rx::BehaviorRelay<ReportSettings> m_settings { ReportSettings {} };
};
