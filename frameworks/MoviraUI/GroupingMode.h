#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/rx/Rx.h"
#include "kit/rx/Unit.h"
#include "kit/ui/SortDescriptor.h"

// One level of an activity tree, as a grouping mode lists them from the top. A level applies
// to the records it names (time entries, app activities or both); a record it does not apply to
// goes on to the next level in the same row.
enum class GroupingLevel {
    project,            // both: the record's project, or no project
    projectHierarchy,   // both: the project's parents from the top down, then the project
    taskActivityKind,   // time entries: one "Time Entries" row around them
    taskTitle,          // time entries: by title
    taskActivity,       // time entries: one row each
    application,        // app activities: by application
    windowTitle,        // app activities: by window title
    location,           // app activities: by web site (a page's host), else by document path
    day,                // both: by the day they start on
    hour,               // both: by the hour they start in
    timeEntryInContext, // time entries: one row each, carrying the day they belong to
    singleActivity,     // both: one row per record
};

// Which records a tree shows. Where both kinds are shown, an app activity during a time entry
// either counts in full (its time then counts twice) or only for its time outside every entry,
// each second once as in the lists' durations; one wholly inside entries is then left out.
struct RecordSelection {
    bool taskActivities = true;
    bool appActivities = true;
    bool appActivitiesDuringTaskActivities = true;
    bool operator==(RecordSelection const&) const = default;
};

// How an activity list groups its records: the levels of its tree and how the list presents
// it. The identifier names the mode with its module ("MoviraUI.UnifiedGrouping"); what is stored
// or measured under it drops that prefix. Immutable but for the unified grouping's settings.
class GroupingMode {
public:
    static constexpr auto kModulePrefix = "MoviraUI.";

    virtual ~GroupingMode() = default;

    virtual std::string identifier() const = 0;
    // The plain type name, for content identifiers ("Details.UnifiedGrouping").
    std::string description() const;
    virtual std::string title() const = 0;
    virtual bool showsDateRangeColumn() const { return false; }
    virtual kit::SortDescriptor defaultSortDescriptor() const;
    virtual std::vector<GroupingLevel> levels() const = 0;
    virtual RecordSelection recordSelection() const { return {}; }
    // Whether a row with one child and no records of its own takes that child's place.
    virtual bool absorbsSingleElementChildren() const { return false; }

    // The identifier with every "MoviraUI." removed.
    static std::string strippingModulePrefix(std::string identifier);
};
using HierarchicalGroupingMode = GroupingMode;

// The activities screen's default: projects, their time entries by title and their app
// activities by application and window title. Its two settings live in the main program's
// preferences; updateSubject() fires after each change so that its lists regroup.
class UnifiedGrouping final : public GroupingMode {
public:
    static constexpr auto kWrapInTaskActivityGroupKey = "UnifiedGrouping_wrapInTaskActivityGroup";
    static constexpr auto kGroupByApplicationKey = "UnifiedGrouping_groupByApplication";

    // The one instance the screen and its settings popover share.
    static std::shared_ptr<UnifiedGrouping> const& boundToSharedPreferences();

    std::string identifier() const override { return "MoviraUI.UnifiedGrouping"; }
    std::string title() const override;
    std::vector<GroupingLevel> levels() const override;

    // Time entries sit in a "Time Entries" row of their project (default true).
    bool wrapInTaskActivityGroup() const;
    void setWrapInTaskActivityGroup(bool wraps);
    // App activities are grouped by application before window title (default true).
    bool groupByApplication() const;
    void setGroupByApplication(bool groups);

    rx::Observable<rx::Unit> updateSubject() const { return m_update.asObservable(); }

private:
    rx::PublishRelay<rx::Unit> m_update;
};

// The four review lists side by side; builds no tree of its own.
class SplitGrouping final : public GroupingMode {
public:
    std::string identifier() const override { return "MoviraUI.SplitGrouping"; }
    std::string title() const override;
    std::vector<GroupingLevel> levels() const override { return {}; }
};

// Day by day and hour by hour, earliest first, with the date-range column.
class ChronologicalGrouping final : public GroupingMode {
public:
    std::string identifier() const override { return "MoviraUI.ChronologicalGrouping"; }
    std::string title() const override;
    bool showsDateRangeColumn() const override { return true; }
    kit::SortDescriptor defaultSortDescriptor() const override;
    std::vector<GroupingLevel> levels() const override;
};

// Every level the records have: project, then title or application, window title and site or
// document. Unless told to skip it, a row with a single child takes that child's place.
class DetailsGrouping final : public GroupingMode {
public:
    explicit DetailsGrouping(bool skipAbsorbSingleElementChildren) : m_skipAbsorb(skipAbsorbSingleElementChildren) { }

    std::string identifier() const override { return "MoviraUI.DetailsGrouping"; }
    std::string title() const override;
    std::vector<GroupingLevel> levels() const override;
    bool absorbsSingleElementChildren() const override { return !m_skipAbsorb; }

private:
    bool m_skipAbsorb;
};

// Each record on a row of its own under its project, earliest first.
class IndividualActivityGrouping final : public GroupingMode {
public:
    std::string identifier() const override { return "MoviraUI.IndividualActivityGrouping"; }
    std::string title() const override;
    bool showsDateRangeColumn() const override { return true; }
    kit::SortDescriptor defaultSortDescriptor() const override;
    std::vector<GroupingLevel> levels() const override { return { GroupingLevel::project, GroupingLevel::singleActivity }; }
};

// The overview's project card: the project tree with subprojects under their parents.
class OverviewActivityGroupingByProject final : public GroupingMode {
public:
    static std::shared_ptr<OverviewActivityGroupingByProject> const& sharedInstance();

    std::string identifier() const override { return "MoviraUI.OverviewActivityGroupingByProject"; }
    std::string title() const override;
    std::vector<GroupingLevel> levels() const override { return { GroupingLevel::projectHierarchy }; }
};

// The sort orders the list columns offer: by start of the row's span, by duration.
kit::SortDescriptor dateRangeStartDatePrototype();
kit::SortDescriptor durationPrototype();
