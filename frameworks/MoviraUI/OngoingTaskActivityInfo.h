#pragma once

#include <optional>

#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"

// The running timer: its time entry (which ends at its start while it runs) and the entry's
// project, when it has one.
struct OngoingTaskActivityInfo {
    TaskActivity taskActivity {};
    std::optional<Project> project {};

    bool operator==(OngoingTaskActivityInfo const&) const = default;
};
