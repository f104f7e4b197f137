#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "kit/foundation/Result.h"

class DatabaseMutator;
class SQLiteConnection;

// The inverse of one step of a main-program mutation, kept as a change to make rather than a
// copy to restore: the tracker goes on writing, so an undo touches only the rows the step
// changed, and only where they still hold what the step gave them. Applying an inverse records
// its own inverse in the mutator, which becomes the redo.
class DatabaseUndoStep {
public:
    virtual ~DatabaseUndoStep() = default;
    // Answers whether any row was restored.
    virtual kit::Result<bool> apply(DatabaseMutator& mutator) const = 0;
};

// One column of some rows set back from the value the step gave them to the one they had.
class ColumnRestore final : public DatabaseUndoStep {
public:
    // The tables and columns that an inverse may change; names never come from outside.
    enum class Column {
        appActivityProject,
        taskActivityProject,
        taskActivityDeletedDate,
        taskActivityTitle,
        projectTitle,
        projectArchived,
        filterTitle,
        projectOrder,
        projectRuleListPosition,
        projectPredicate,
        filterPredicate,
        filterOrder,
        integrationDeletedDate,
        integrationProjectDeletedDate,
        projectColor,
        projectProductivityScore,
    };
    using Value = std::variant<std::monostate, std::int64_t, double, std::string>;
    struct Row {
        std::int64_t id = 0;
        Value restored {};
        Value expected {};
    };

    // The rows of `ids` whose column does not hold `given` yet, each with the value it holds:
    // read before a step gives them `given`.
    static kit::Result<std::vector<Row>> rowsToChange(DatabaseMutator const& mutator, Column column,
        std::vector<std::int64_t> const& ids, Value const& given);
    // The same, for rows that each get a value of their own (a new order, a new position).
    static kit::Result<std::vector<Row>> rowsToChange(DatabaseMutator const& mutator, Column column,
        std::vector<std::pair<std::int64_t, Value>> const& given);

    ColumnRestore(Column column, std::vector<Row> rows) : m_column(column), m_rows(std::move(rows)) { }
    kit::Result<bool> apply(DatabaseMutator& mutator) const override;

private:
    Column m_column;
    std::vector<Row> m_rows;
};

// A deleted project subtree inserted again with its ids (where they are still free), order, rules
// and the activities and entries that lost it (where they are still unassigned).
class ProjectSubtreeRestore final : public DatabaseUndoStep {
public:
    struct Removed {
        Project project;
        std::vector<std::int64_t> appActivityIDs;
        std::vector<std::int64_t> taskActivityIDs;
    };
    // Parents before their children.
    explicit ProjectSubtreeRestore(std::vector<Removed> removed) : m_removed(std::move(removed)) { }
    kit::Result<bool> apply(DatabaseMutator& mutator) const override;

private:
    std::vector<Removed> m_removed;
};

// An inserted project removed again, with its subtree.
class ProjectRemoval final : public DatabaseUndoStep {
public:
    explicit ProjectRemoval(std::int64_t projectID) : m_projectID(projectID) { }
    kit::Result<bool> apply(DatabaseMutator& mutator) const override;

private:
    std::int64_t m_projectID;
};

// A moved project put back under its old parent, at its old place and in that parent's list,
// where it still sits where the move put it. A parent that is gone since, or that now lies
// inside the project's own subtree, leaves the project where it is.
class ProjectMoveRestore final : public DatabaseUndoStep {
public:
    struct Place {
        std::optional<std::int64_t> parentID;
        std::int64_t order = 0;
        std::optional<std::int64_t> membershipID;
    };
    ProjectMoveRestore(std::int64_t projectID, Place restored, Place expected)
        : m_projectID(projectID), m_restored(restored), m_expected(expected)
    {
    }
    kit::Result<bool> apply(DatabaseMutator& mutator) const override;

    // Puts the project and its whole subtree into the list of `membershipID` (none: private).
    static kit::Status moveSubtreeToList(SQLiteConnection& connection, std::int64_t projectID, std::optional<std::int64_t> membershipID);

private:
    std::int64_t m_projectID;
    Place m_restored;
    Place m_expected;
};

// A deleted filter inserted again with its id (a new one when the id was taken since), title,
// rule, place and properties.
class FilterRestore final : public DatabaseUndoStep {
public:
    explicit FilterRestore(Filter filter) : m_filter(std::move(filter)) { }
    kit::Result<bool> apply(DatabaseMutator& mutator) const override;

private:
    Filter m_filter;
};

// An inserted filter removed again.
class FilterRemoval final : public DatabaseUndoStep {
public:
    explicit FilterRemoval(std::int64_t filterID) : m_filterID(filterID) { }
    kit::Result<bool> apply(DatabaseMutator& mutator) const override;

private:
    std::int64_t m_filterID;
};
