#pragma once

#include <optional>
#include <set>
#include <vector>

#include "frameworks/MoviraDatabase/TaskActivity.h"

// What a drop onto the grouping list did: assigned activities, made a rule (an Option drop),
// took a URL, moved another element, or assigned an activity that lies inside a time entry,
// which it names so the list can warn that the entry keeps its own project.
class GroupingListDropType {
public:
    enum class Kind : int { activity = 0, predicate = 1, url = 2, otherElement = 3, activityInsideTaskActivity = 4 };

    static GroupingListDropType activity() { return GroupingListDropType(Kind::activity); }
    static GroupingListDropType predicate() { return GroupingListDropType(Kind::predicate); }
    static GroupingListDropType url() { return GroupingListDropType(Kind::url); }
    static GroupingListDropType otherElement() { return GroupingListDropType(Kind::otherElement); }
    static GroupingListDropType activityInsideTaskActivity(TaskActivity entry) { return GroupingListDropType(std::move(entry)); }

    Kind kind() const { return m_kind; }
    std::optional<TaskActivity> const& taskActivity() const { return m_taskActivity; }

    bool operator==(GroupingListDropType const& other) const { return m_kind == other.m_kind && entryID() == other.entryID(); }
    bool operator<(GroupingListDropType const& other) const
    {
        return m_kind != other.m_kind ? m_kind < other.m_kind : entryID() < other.entryID();
    }

private:
    explicit GroupingListDropType(Kind kind) : m_kind(kind) { }
    explicit GroupingListDropType(TaskActivity entry) : m_kind(Kind::activityInsideTaskActivity), m_taskActivity(std::move(entry)) { }
    std::int64_t entryID() const { return m_taskActivity ? m_taskActivity->id : 0; }

    Kind m_kind;
    std::optional<TaskActivity> m_taskActivity;
};

// The answer to an accepted drop: whether it was performed, whether the list should open the
// target, and what it did (each plain kind at most once, one entry per time entry concerned).
struct GroupingListDropResult {
    bool dropResult = false;
    bool shouldExpandElement = false;
    std::set<GroupingListDropType> dropTypes {};
};
