#include "frameworks/MoviraUI/StatisticsInputs.h"

namespace {

std::vector<TaskActivity> const& noEntries()
{
    static std::vector<TaskActivity> const none;
    return none;
}

}

bool forEachStatisticsSpan(StatisticsInputs const& inputs, kit::Operation const* operation,
    std::function<void(CountedSpan const&)> const& onTime, std::function<void(CountedSpan const&, double rating)> const& onProductivity)
{
    auto ratings = productivityRatings(inputs.projects.get());
    auto rated = [&](CountedSpan const& span) {
        auto found = span.projectID ? ratings.find(*span.projectID) : ratings.end();
        onProductivity(span, found == ratings.end() ? 0.0 : found->second);
    };
    auto const& apps = inputs.appActivities.activities();
    bool sameCounting = inputs.countsTaskActivitiesForTime() == inputs.countsTaskActivitiesForProductivity();
    bool finished = forEachCountedSpan(inputs.range, apps,
        inputs.countsTaskActivitiesForTime() ? inputs.taskActivities.activities() : noEntries(), operation,
        [&](CountedSpan const& span) {
            onTime(span);
            if (sameCounting)
                rated(span);
        });
    if (!finished || sameCounting)
        return finished;
    return forEachCountedSpan(inputs.range, apps,
        inputs.countsTaskActivitiesForProductivity() ? inputs.taskActivities.activities() : noEntries(), operation, rated);
}

ItemDurations::Item projectItem(CountedSpan const& span)
{
    return span.projectID ? ItemDurations::Item::project(*span.projectID) : ItemDurations::Item::unassigned();
}
