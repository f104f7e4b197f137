#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frameworks/MoviraDatabase/CompiledPredicate.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

class DatabaseMutator;
class DatabaseReader;

// The projects' rules, compiled once, in the order they are tried: the teams' lists before the
// private one, and within a list the highest rule-list position first (the top row of the rule
// order pane). The first rule that matches an activity gives its project. The answer is
// remembered per distinct activity (application, window title, document path, address, path
// components), so that reapplying evaluates each distinct text once. Archived projects' rules
// are not tried. Used by one thread at a time: the tracker's writer keeps one on the database's
// queue, a reapply makes its own.
class RuleSet {
public:
    struct Rule {
        std::int64_t projectID = 0;
        CompiledPredicate predicate;
    };

    RuleSet() = default;
    // The rules of the given projects, ordered as described above; a stored rule that does not
    // parse matches nothing and is listed in problems().
    static RuleSet fromProjects(std::vector<Project> const& projects);
    static kit::Result<RuleSet> load(DatabaseReader const& db);
    // The stored rules' change counter: it moves with every change of a rule, its order, its
    // list or its project's archived state, by either program.
    static kit::Result<std::int64_t> storedGeneration(DatabaseReader const& db);

    bool isEmpty() const { return m_rules.empty(); }
    std::vector<Rule> const& rules() const { return m_rules; }
    // The change counter of the stored rules this set was loaded at (see DatabaseMutator).
    std::int64_t generation() const { return m_generation; }

    // The project of the first rule that matches, or none.
    std::optional<std::int64_t> projectFor(std::int64_t applicationID, ActivityTexts const& texts);

    struct Problem {
        std::int64_t projectID = 0;
        std::string message;
    };
    std::vector<Problem> const& problems() const { return m_problems; }
    std::size_t regexEvaluations() const;
    // Distinct activities whose rules were evaluated (the misses of the memory).
    std::size_t distinctActivitiesEvaluated() const { return m_distinctEvaluations; }

    // Reapplies the rules to the stored activities (those overlapping `range` when given): each
    // activity that a rule matches gets that rule's project; activities no rule matches keep
    // theirs. With `onlyProjects`, only activities whose winning rule is one of those projects'
    // are changed. Only activities whose project changes are written. Gives how many changed.
    // A full reapply over many rows, in a mutation that has changed nothing before it, reads
    // them on several connections at once (see DatabaseMutator::startingState).
    struct ReapplyResult {
        std::size_t examined = 0;
        std::size_t changed = 0;
        // How many connections read the activities: 1 when the mutation's own read them all.
        std::size_t connections = 1;
    };
    kit::Result<ReapplyResult> reapply(DatabaseMutator& mutator, std::optional<std::set<std::int64_t>> const& onlyProjects = std::nullopt,
        std::optional<std::pair<kit::Date, kit::Date>> range = std::nullopt);

    // At most `connections` connections share a full reapply's read, each reading at least
    // `rowsPerConnection` rows; 0 keeps the default (as many as evaluate; tens of thousands).
    void shareReadsAmong(std::size_t connections, std::size_t rowsPerConnection)
    {
        m_readConnections = connections;
        m_rowsPerReadConnection = rowsPerConnection;
    }

private:
    // Tries the rules in order on one activity, remembering nothing.
    std::optional<std::int64_t> firstMatch(ActivityTexts const& texts);
    // The first matching rule's project for each of `count` distinct activities, shared among a
    // few threads when there are many: each thread tries copies of the rules with a cache of its
    // own, taking the activities in the order of `titleOf` so that each title meets few threads.
    using Evaluation = std::function<std::optional<std::int64_t>(std::vector<Rule>&, FoldedTextCache&, std::size_t)>;
    std::vector<std::optional<std::int64_t>> evaluateAll(std::size_t count, Evaluation const& evaluate,
        std::function<std::uint32_t(std::size_t)> const& titleOf);

    std::vector<Rule> m_rules;
    std::vector<Problem> m_problems;
    std::int64_t m_generation = 0;
    // The fields the rules compare, one bit per Predicate::Field.
    std::uint32_t m_fieldsRead = 0;
    std::unordered_map<std::string, std::optional<std::int64_t>> m_remembered;
    std::string m_key;
    FoldedTextCache m_folded;
    std::size_t m_distinctEvaluations = 0;
    std::size_t m_readConnections = 0;
    std::size_t m_rowsPerReadConnection = 0;
};
