#include "frameworks/MoviraUI/ActivityMerger.h"

#include <map>

std::optional<std::int64_t> ActivityMerger::guessAppropriateProject(std::vector<AppActivityWithStrings> const& fromAppActivities,
    double totalDuration)
{
    if (!(totalDuration > 0))
        return std::nullopt;
    struct Time {
        double seconds = 0;
        kit::Date firstStart {};
    };
    std::map<std::int64_t, Time> byProject;
    for (auto const& entry : fromAppActivities) {
        auto const& activity = entry.activity;
        if (!activity.projectID)
            continue;
        auto [found, inserted] = byProject.try_emplace(*activity.projectID, Time { 0, activity.start });
        found->second.seconds += std::max(0.0, activity.duration());
        if (!inserted && activity.start < found->second.firstStart)
            found->second.firstStart = activity.start;
    }
    std::optional<std::int64_t> best;
    Time bestTime;
    for (auto const& [projectID, time] : byProject) {
        if (!best || time.seconds > bestTime.seconds || (time.seconds == bestTime.seconds && time.firstStart < bestTime.firstStart)) {
            best = projectID;
            bestTime = time;
        }
    }
    return best;
}
