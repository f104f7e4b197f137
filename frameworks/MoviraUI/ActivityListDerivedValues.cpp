#include "frameworks/MoviraUI/ActivityListDerivedValues.h"

#include "frameworks/MoviraUI/QueuedComputation.h"
#include "frameworks/MoviraUI/TotalDurations.h"
#include "kit/rx/CombineLatest.h"

ActivityListDerivedValues::ActivityListDerivedValues(std::shared_ptr<ActivityListViewModel> const& activityList,
    std::shared_ptr<kit::OperationQueue> queue)
{
    m_totalDuration = kit::rx::combineLatest(activityList->filteredAppActivitiesByTime(), activityList->filteredTaskActivities(),
        [](FilteredTimelineHolder<AppActivityWithStrings> const& activities, FilteredTimelineHolder<TaskActivity> const& entries) {
            return std::make_pair(activities.presentedTimeline().value_or(TimelineHolder<AppActivityWithStrings>()),
                entries.presentedTimeline().value_or(TimelineHolder<TaskActivity>()));
        })
                          .flatMapLatest([queue](auto const& lists) {
                              return computeOnQueue<double>(queue, [lists](kit::Operation const& operation) -> std::optional<double> {
                                  auto durations = totalDurationsByElement(lists.first.activities(), lists.second.activities(), &operation);
                                  if (!durations)
                                      return std::nullopt;
                                  return durations->totalTime;
                              });
                          })
                          .startWith(0.0)
                          .distinctUntilChanged()
                          .shareReplay(1);
}
