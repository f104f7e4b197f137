#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"

class CompiledPredicate;

// What the selection of a grouping list lets through: the "or" of its elements' terms. A
// project element admits the records assigned to that project, the row of activities without
// a project those without one, and a filter the records its rule matches (a time entry is
// matched by its title as a window title). The activity lists apply it; no predicate at all
// admits everything.
class SelectionPredicate {
public:
    struct Term {
        enum class Kind { project, unassigned, rule };
        Kind kind = Kind::unassigned;
        std::int64_t projectID = 0;
        Predicate rule {};

        static Term project(std::int64_t id) { return { Kind::project, id, {} }; }
        static Term unassigned() { return { Kind::unassigned, 0, {} }; }
        static Term matching(Predicate rule) { return { Kind::rule, 0, std::move(rule) }; }
        bool operator==(Term const&) const = default;
    };

    // Evaluates the predicate with its rules compiled once; for one thread at a time.
    class Matcher {
    public:
        explicit Matcher(SelectionPredicate const& predicate);
        ~Matcher();
        Matcher(Matcher&&) noexcept;
        Matcher& operator=(Matcher&&) noexcept;

        bool matches(AppActivityWithStrings const& activity);
        bool matches(TaskActivity const& entry);

    private:
        bool matchesProject(std::optional<std::int64_t> projectID) const;
        std::vector<std::int64_t> m_projects;
        bool m_unassigned = false;
        std::vector<std::unique_ptr<CompiledPredicate>> m_rules;
    };

    explicit SelectionPredicate(std::vector<Term> terms) : m_terms(std::move(terms)) { }

    std::vector<Term> const& terms() const { return m_terms; }
    Matcher matcher() const { return Matcher(*this); }
    bool operator==(SelectionPredicate const&) const = default;

private:
    std::vector<Term> m_terms;
};
