#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"

// Which activities a selection in the sidebar admits: activities assigned to some projects, the
// activities a rule (a filter's stored search) matches, or these joined by "and" and "or". The
// grouping lists make them; the activity lists and the timeline evaluate them on the queue, each
// evaluation with an Evaluator of its own, since compiled rules remember answers as they go.
class ActivityPredicate {
public:
    struct Node;

    // Activities assigned to one of `projectIDs`; with IncludeUnassigned::Yes also those
    // assigned to no project.
    enum class IncludeUnassigned : bool { No, Yes };
    static ActivityPredicate projects(std::set<std::int64_t> projectIDs, IncludeUnassigned unassigned = IncludeUnassigned::No);
    // App activities that the rule matches; a time entry is matched by its title, taken as the
    // window title.
    static ActivityPredicate rule(Predicate predicate);
    static ActivityPredicate anyOf(std::vector<ActivityPredicate> operands);
    static ActivityPredicate allOf(std::vector<ActivityPredicate> operands);
    static ActivityPredicate alwaysTrue();
    static ActivityPredicate alwaysFalse();

    // Evaluates the predicate over many activities, on one thread.
    class Evaluator {
    public:
        explicit Evaluator(ActivityPredicate const& predicate);
        ~Evaluator();
        Evaluator(Evaluator&&) noexcept;
        Evaluator& operator=(Evaluator&&) noexcept;
        bool matches(AppActivityWithStrings const& activity);
        bool matches(TaskActivity const& activity);

        struct Compiled;
        struct State;

    private:
        std::unique_ptr<State> m_state;
    };
    Evaluator evaluator() const { return Evaluator(*this); }

    // Same structure and values.
    bool operator==(ActivityPredicate const& other) const;

    std::shared_ptr<Node const> const& root() const { return m_root; }

private:
    explicit ActivityPredicate(std::shared_ptr<Node const> root) : m_root(std::move(root)) { }
    std::shared_ptr<Node const> m_root;
};

struct ActivityPredicate::Node {
    enum class Kind { projects, rule, anyOf, allOf, alwaysTrue, alwaysFalse };
    Kind kind = Kind::alwaysTrue;
    std::set<std::int64_t> projectIDs {};
    bool includesUnassigned = false;
    Predicate rule {};
    std::vector<ActivityPredicate> operands {};

    bool operator==(Node const& other) const;
};
