#include "frameworks/MoviraUI/ActivityListViewModel.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "frameworks/MoviraUI/QueuedComputation.h"
#include "kit/foundation/UnicodeText.h"
#include "kit/rx/CombineLatest.h"
#include "kit/rx/Create.h"

namespace {

std::optional<std::string> trimmed(std::optional<std::string> const& text)
{
    if (!text)
        return std::nullopt;
    auto first = text->find_first_not_of(" \t\n\r");
    if (first == std::string::npos)
        return std::nullopt;
    auto last = text->find_last_not_of(" \t\n\r");
    return text->substr(first, last - first + 1);
}

// The search text folded once, and each distinct text of the activities folded once.
class SearchMatcher {
public:
    explicit SearchMatcher(std::optional<std::string> const& query)
    {
        if (auto text = trimmed(query))
            m_query = kit::foldedForSearch(*text);
        if (m_query && m_query->empty())
            m_query.reset();
    }
    bool admitsEverything() const { return !m_query; }
    bool holds(std::optional<std::string> const& text)
    {
        if (!text || text->empty())
            return false;
        auto found = m_folded.find(*text);
        if (found == m_folded.end())
            found = m_folded.emplace(*text, kit::foldedForSearch(*text)).first;
        return found->second.find(*m_query) != std::string::npos;
    }

private:
    std::optional<std::string> m_query;
    std::unordered_map<std::string, std::string> m_folded;
};

// The filters and the projects of the selection: both must admit an activity; an absent one
// admits everything.
class SelectionMatchers {
public:
    explicit SelectionMatchers(ActivityListViewModel::Criteria const& criteria)
    {
        if (criteria.filters)
            m_filters.emplace(*criteria.filters);
        if (criteria.projects)
            m_projects.emplace(*criteria.projects);
    }
    template<typename Activity>
    bool admits(Activity const& activity)
    {
        return (!m_filters || m_filters->matches(activity)) && (!m_projects || m_projects->matches(activity));
    }

private:
    std::optional<ActivityPredicate::Evaluator> m_filters;
    std::optional<ActivityPredicate::Evaluator> m_projects;
};

template<typename T>
TimelineHolder<T> narrowedTimeline(TimelineHolder<T> const& activities, DateRangeHolder const& span)
{
    auto overlapping = activities.activitiesOverlapping(span);
    for (auto& activity : overlapping) {
        auto& inner = [&]() -> auto& {
            if constexpr (std::is_same_v<T, AppActivityWithStrings>)
                return activity.activity;
            else
                return activity;
        }();
        inner.start = std::max(inner.start, span.start);
        inner.end = std::max(inner.start, std::min(inner.end, span.end));
    }
    return TimelineHolder<T>(std::move(overlapping));
}

}

TimelineHolder<AppActivityWithStrings> ActivityListViewModel::narrowed(TimelineHolder<AppActivityWithStrings> const& activities,
    DateRangeHolder const& span)
{
    return narrowedTimeline(activities, span);
}

TimelineHolder<TaskActivity> ActivityListViewModel::narrowed(TimelineHolder<TaskActivity> const& activities,
    DateRangeHolder const& span)
{
    return narrowedTimeline(activities, span);
}

namespace {

// The filtered timeline, and while a span is selected the same cut to it.
template<typename T>
kit::rx::Observable<FilteredTimelineHolder<T>> withTimeSpan(kit::rx::Observable<TimelineHolder<T>> filtered,
    kit::rx::Observable<std::optional<DateRangeHolder>> span)
{
    return kit::rx::combineLatest(std::move(filtered), std::move(span),
        [](TimelineHolder<T> const& activities, std::optional<DateRangeHolder> const& span) {
            FilteredTimelineHolder<T> holder { activities, std::nullopt };
            if (span)
                holder.timeFilteredTimeline = ActivityListViewModel::narrowed(activities, *span);
            return holder;
        });
}

}

std::shared_ptr<ActivityListViewModel> ActivityListViewModel::create()
{
    return std::make_shared<ActivityListViewModel>(Private());
}

ActivityListViewModel::ActivityListViewModel(Private) { }
ActivityListViewModel::~ActivityListViewModel() = default;

namespace {

// The activities the selection admits and whose texts hold the search.
template<typename T, typename SearchTexts>
std::optional<TimelineHolder<T>> filterTimeline(TimelineHolder<T> const& activities, ActivityListViewModel::Criteria const& criteria,
    kit::Operation const* operation, SearchTexts holdsSearch)
{
    SearchMatcher search(criteria.searchQuery);
    if (search.admitsEverything() && !criteria.filters && !criteria.projects)
        return activities;
    SelectionMatchers selection(criteria);
    std::vector<T> admitted;
    auto const& all = activities.activities();
    for (std::size_t index = 0; index < all.size(); ++index) {
        if (isCancelledAt(operation, index))
            return std::nullopt;
        auto const& activity = all[index];
        if (!selection.admits(activity))
            continue;
        if (!search.admitsEverything() && !holdsSearch(search, activity))
            continue;
        admitted.push_back(activity);
    }
    return TimelineHolder<T>(std::move(admitted));
}

}

std::optional<TimelineHolder<AppActivityWithStrings>> ActivityListViewModel::filter(
    TimelineHolder<AppActivityWithStrings> const& activities, std::shared_ptr<ApplicationsHolder const> const& applications,
    Criteria const& criteria, kit::Operation const* operation)
{
    std::unordered_map<std::int64_t, std::optional<std::string>> titles;
    if (applications) {
        for (auto const& application : applications->items())
            titles.emplace(application.id, application.title);
    }
    return filterTimeline(activities, criteria, operation, [&](SearchMatcher& search, AppActivityWithStrings const& activity) {
        auto const& act = activity.activity;
        auto title = titles.find(act.applicationID);
        auto const& applicationTitle = title != titles.end() ? title->second : activity.application.title;
        return search.holds(applicationTitle) || search.holds(act.windowTitle) || search.holds(act.documentTitle)
            || search.holds(act.documentPath) || search.holds(act.url);
    });
}

std::optional<TimelineHolder<TaskActivity>> ActivityListViewModel::filter(TimelineHolder<TaskActivity> const& activities,
    Criteria const& criteria, kit::Operation const* operation)
{
    return filterTimeline(activities, criteria, operation,
        [](SearchMatcher& search, TaskActivity const& entry) { return search.holds(entry.title) || search.holds(entry.notes); });
}

void ActivityListViewModel::prepare(kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> normalAppActivities,
    kit::rx::Observable<TimelineHolder<TaskActivity>> normalTaskActivities,
    kit::rx::Observable<std::shared_ptr<ApplicationsHolder const>> applications,
    kit::rx::Observable<std::optional<std::string>> searchQuery,
    kit::rx::Observable<std::optional<ActivityPredicate>> predicateForSelectedFilters,
    kit::rx::Observable<std::optional<ActivityPredicate>> predicateForSelectedProjects,
    std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks)
{
    KIT_ASSERT(!m_prepared, "an activity list view model is prepared once");
    m_prepared = true;
    auto criteria = kit::rx::combineLatest(searchQuery.distinctUntilChanged(), predicateForSelectedFilters.distinctUntilChanged(),
        predicateForSelectedProjects.distinctUntilChanged(),
        [](std::optional<std::string> const& search, std::optional<ActivityPredicate> const& filters,
            std::optional<ActivityPredicate> const& projects) {
            return Criteria { search, filters, projects };
        })
                        .shareReplay(1);
    auto queue = queueForLongRunningTasks;
    auto filteredApps = kit::rx::combineLatest(normalAppActivities, applications, criteria,
        [](TimelineHolder<AppActivityWithStrings> const& activities, std::shared_ptr<ApplicationsHolder const> const& holder,
            Criteria const& criteria) { return std::make_tuple(activities, holder, criteria); })
                            .flatMapLatest([queue](auto const& input) {
                                return computeOnQueue<TimelineHolder<AppActivityWithStrings>>(queue,
                                    [input](kit::Operation const& operation) {
                                        auto const& [activities, holder, criteria] = input;
                                        return filter(activities, holder, criteria, &operation);
                                    });
                            });
    auto filteredTasks = kit::rx::combineLatest(normalTaskActivities, criteria,
        [](TimelineHolder<TaskActivity> const& entries, Criteria const& criteria) { return std::make_pair(entries, criteria); })
                             .flatMapLatest([queue](auto const& input) {
                                 return computeOnQueue<TimelineHolder<TaskActivity>>(queue, [input](kit::Operation const& operation) {
                                     return filter(input.first, input.second, &operation);
                                 });
                             });
    auto span = m_timeFilter.asObservable().distinctUntilChanged();
    withTimeSpan(filteredApps, span).subscribe(m_appActivities.asObserver()).disposedBy(m_disposeBag);
    withTimeSpan(filteredTasks, span).subscribe(m_taskActivities.asObserver()).disposedBy(m_disposeBag);
}

void ActivityListViewModel::prepareTimeFilter(kit::rx::Observable<std::optional<DateRangeHolder>> timeFilter,
    std::shared_ptr<kit::OperationQueue>)
{
    m_timeFilterBag = kit::DisposeBag();
    std::weak_ptr<ActivityListViewModel> weak = weak_from_this();
    timeFilter.observeOn(kit::rx::MainScheduler::instance())
        .subscribe([weak](std::optional<DateRangeHolder> const& span) {
            if (auto self = weak.lock())
                self->m_timeFilter.accept(span);
        })
        .disposedBy(m_timeFilterBag);
}

kit::rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> ActivityListViewModel::filteredAppActivitiesByTime() const
{
    return m_appActivities.asObservable();
}

kit::rx::Observable<FilteredTimelineHolder<TaskActivity>> ActivityListViewModel::filteredTaskActivities() const
{
    return m_taskActivities.asObservable();
}
