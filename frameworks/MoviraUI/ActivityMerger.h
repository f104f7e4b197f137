#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"

// Picks a project for a span of time from the app activities recorded in it, for the timeline's
// and the editors' guesses and for batch-created time entries.
class ActivityMerger {
public:
    // The project with the most time among the activities; of two with the same time, the one
    // whose time starts first. None for a total of zero or less, or when no activity has a
    // project.
    static std::optional<std::int64_t> guessAppropriateProject(std::vector<AppActivityWithStrings> const& fromAppActivities,
        double totalDuration);
};
