#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/BatchDeletable.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraDatabase/ProjectWrapper.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"

// One record under a row of an activity list: a recorded app activity or a time entry. The
// records stay in the list they were read into, which the entry keeps alive.
class ActivityEntry {
public:
    ActivityEntry(std::shared_ptr<AppActivityWithStrings const> appActivity) : m_value(std::move(appActivity)) { }
    ActivityEntry(std::shared_ptr<TaskActivity const> taskActivity) : m_value(std::move(taskActivity)) { }

    AppActivityWithStrings const* appActivity() const;
    TaskActivity const* taskActivity() const;
    kit::Date start() const;
    kit::Date end() const;
    double duration() const { return end().timeIntervalSince(start()); }
    std::optional<std::int64_t> projectID() const;

private:
    std::variant<std::shared_ptr<AppActivityWithStrings const>, std::shared_ptr<TaskActivity const>> m_value;
};

// Widens `span` to hold [start, end]; an empty span becomes that range.
inline void extendSpan(std::optional<DateRangeHolder>& span, kit::Date start, kit::Date end)
{
    if (!span) {
        span = DateRangeHolder { start, end };
        return;
    }
    span->start = std::min(span->start, start);
    span->end = std::max(span->end, end);
}

// What the details cell shows of a row besides its duration: the text, whether that text stands
// in for a missing one (drawn dimmed), and the colour of the row's project ("#RRGGBB"), if any.
struct ActivityInfoPresentation {
    std::string title {};
    bool isPlaceholder = false;
    std::optional<std::string> color {};
    bool operator==(ActivityInfoPresentation const&) const = default;
};

// A row that stands for a project (its editor opens on "Edit").
class ProjectRepresentable {
public:
    virtual ~ProjectRepresentable() = default;
    virtual std::optional<ProjectWrapper> representedProject() const = 0;
};

// Where a row leads when double-clicked: a file to reveal or a page to open.
struct ExternalLocation {
    enum class Kind { filePath, url };
    Kind kind = Kind::filePath;
    std::string value {};
    bool operator==(ExternalLocation const&) const = default;
};

// A row that leads somewhere outside the program.
class ExternallyLocatable {
public:
    virtual ~ExternallyLocatable() = default;
    virtual std::optional<ExternalLocation> externalLocation() const = 0;
};

// The object behind one row of an activity list (a tree node or a flat group): its span, its
// duration, what its details cell shows, the records under it, the rules that would pick those
// records, and what deleting the row removes.
class ActivityListDisplayable {
public:
    virtual ~ActivityListDisplayable() = default;

    virtual std::optional<DateRangeHolder> dateRange() const = 0;
    virtual double duration() const = 0;
    virtual ActivityInfoPresentation presentation() const = 0;
    // The records the row holds itself (a leaf's), not those of rows below it.
    virtual std::vector<ActivityEntry> ownActivities() const = 0;
    // Every record under the row.
    virtual std::vector<ActivityEntry> activities() const = 0;
    virtual std::vector<Predicate> predicates() const = 0;
    virtual std::vector<BatchDeletable> deletableRecords() const;
};
