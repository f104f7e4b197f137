#pragma once

#include <cstdint>
#include <vector>

#include "kit/foundation/Result.h"

class DatabaseMutator;
class DatabaseReader;

// The examples a first start fills the database with: their rows carry `is_sample`, so that the
// programs can tell the examples from what the user recorded.
class SampleData {
public:
    // Marks rows the running mutation generated as examples.
    static kit::Status mark(DatabaseMutator& mutator, std::vector<std::int64_t> const& appActivityIDs,
        std::vector<std::int64_t> const& taskActivityIDs);
    // True while the database holds examples (projects, activities or time entries) and no app
    // activity or time entry of the user's own; a deleted time entry counts for neither.
    static kit::Result<bool> isInUse(DatabaseReader const& db);
};
