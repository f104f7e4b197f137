#pragma once

#include <memory>
#include <optional>

#include "frameworks/MoviraDatabase/Predicate.h"
#include "kit/foundation/Result.h"

class PotentiallyMutableDatabase;

// Where a rule editor reads and writes the rule it edits: the tracker's exclusion rule, a
// project's or a filter's rule. The editor never knows where the rule is kept.
class PredicateHolder {
public:
    virtual ~PredicateHolder() = default;

    // The rule as stored now: none while there is none, an error when the stored text cannot
    // be read (the editor then leaves it alone until the user replaces it).
    virtual kit::Result<std::optional<Predicate>> predicate() const = 0;
    // Stores a new rule, or none; `db` is the editor's database, for holders whose rule lives
    // in it.
    virtual void setPredicate(std::optional<Predicate> predicate, std::shared_ptr<PotentiallyMutableDatabase> const& db) = 0;
};
