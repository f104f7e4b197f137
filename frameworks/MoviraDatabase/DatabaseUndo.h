#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "frameworks/MoviraDatabase/Project.h"
#include "kit/foundation/Result.h"

class DatabaseMutator;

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
        integrationDeletedDate,
        integrationProjectDeletedDate,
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
