#pragma once

#include <cstdint>

// Something a "Delete" command removes, named by kind and id: a recorded app activity, a time
// entry, a project (with its subprojects) or a filter. Lists hand these out for their rows;
// BatchDeletable::Delete (EntityMutation.h) removes a batch of them in one mutation.
struct BatchDeletable {
    enum class Kind { appActivity, taskActivity, project, filter };
    Kind kind = Kind::appActivity;
    std::int64_t id = 0;
    bool operator==(BatchDeletable const&) const = default;

    // The mutation that deletes a batch (EntityMutation.h).
    struct Delete;
};
