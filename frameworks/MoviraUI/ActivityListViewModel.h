#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/EntityListHolder.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/FilteredTimelineHolder.h"
#include "frameworks/MoviraUI/ActivityPredicate.h"
#include "frameworks/MoviraUI/TimelineHolder.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Observable.h"
#include "kit/rx/ReplaySubject.h"

// The activities the lists show: the window's unfiltered activities narrowed by the search text,
// the selected filters and the selected projects (all of them must admit an activity; an absent
// one admits everything), and then, while a span is selected in the timeline, cut to that span.
// The filtering runs on the queue; a newer input cancels the older work. Owned by the main
// window's content; its streams deliver on the main thread and replay their latest value.
class ActivityListViewModel : public std::enable_shared_from_this<ActivityListViewModel> {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ActivityListViewModel> create();
    explicit ActivityListViewModel(Private);
    ~ActivityListViewModel();

    // Called once, before any stream is read.
    void prepare(kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> normalAppActivities,
        kit::rx::Observable<TimelineHolder<TaskActivity>> normalTaskActivities,
        kit::rx::Observable<std::shared_ptr<ApplicationsHolder const>> applications,
        kit::rx::Observable<std::optional<std::string>> searchQuery,
        kit::rx::Observable<std::optional<ActivityPredicate>> predicateForSelectedFilters,
        kit::rx::Observable<std::optional<ActivityPredicate>> predicateForSelectedProjects,
        std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks);
    // The span selected in the timeline; none shows the whole range. Until it is called no
    // narrowing applies.
    void prepareTimeFilter(kit::rx::Observable<std::optional<DateRangeHolder>> timeFilter,
        std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks);

    kit::rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivitiesByTime() const;
    kit::rx::Observable<FilteredTimelineHolder<TaskActivity>> filteredTaskActivities() const;

    // The activities that pass the search, the filters and the projects. An empty or blank search
    // admits everything; otherwise app activities whose application, window title, document or
    // address, and time entries whose title or notes, hold the text regardless of case and accents.
    struct Criteria {
        std::optional<std::string> searchQuery {};
        std::optional<ActivityPredicate> filters {};
        std::optional<ActivityPredicate> projects {};
    };
    static std::optional<TimelineHolder<AppActivityWithStrings>> filter(TimelineHolder<AppActivityWithStrings> const& activities,
        std::shared_ptr<ApplicationsHolder const> const& applications, Criteria const& criteria, kit::Operation const* operation);
    static std::optional<TimelineHolder<TaskActivity>> filter(TimelineHolder<TaskActivity> const& activities,
        Criteria const& criteria, kit::Operation const* operation);
    // The activities cut to `span`: those outside it dropped, those across its edges shortened.
    static TimelineHolder<AppActivityWithStrings> narrowed(TimelineHolder<AppActivityWithStrings> const& activities,
        DateRangeHolder const& span);
    static TimelineHolder<TaskActivity> narrowed(TimelineHolder<TaskActivity> const& entries, DateRangeHolder const& span);

private:
    kit::rx::ReplaySubject<FilteredTimelineHolder<AppActivityWithStrings>> m_appActivities { 1 };
    kit::rx::ReplaySubject<FilteredTimelineHolder<TaskActivity>> m_taskActivities { 1 };
    kit::rx::BehaviorRelay<std::optional<DateRangeHolder>> m_timeFilter { std::nullopt };
    bool m_prepared = false;
    kit::DisposeBag m_timeFilterBag;
    kit::DisposeBag m_disposeBag;
};
