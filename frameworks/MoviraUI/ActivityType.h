#pragma once

// The two kinds of record an activity list shows: what the tracker recorded and what the user
// booked. The raw values are what group specifiers and duration totals carry.
enum class ActivityType : int {
    appActivity = 0,
    taskActivity = 1,
};
