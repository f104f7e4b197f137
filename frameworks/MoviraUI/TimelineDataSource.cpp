#include "frameworks/MoviraUI/TimelineDataSource.h"

#include <tuple>

#include "frameworks/MoviraUI/Appearance.h"
#include "frameworks/MoviraUI/ColorExtensions.h"
#include "frameworks/MoviraUI/QueuedComputation.h"
#include "kit/foundation/Fatal.h"
#include "kit/rx/CombineLatest.h"
#include "kit/rx/Create.h"

namespace {

using Events = std::optional<std::vector<TimelineEvent>>;

// A row of events while it is available, none while not.
kit::rx::Observable<Events> eventRow(std::shared_ptr<TimelineEventSource> source, kit::rx::Observable<DateRangeHolder> dateRange,
    kit::rx::Observable<bool> available)
{
    return kit::rx::combineLatest(dateRange, available.distinctUntilChanged())
        .flatMapLatest([source](std::tuple<DateRangeHolder, bool> const& input) -> kit::rx::Observable<Events> {
            auto const& [range, isAvailable] = input;
            if (!isAvailable || !source)
                return kit::rx::just(Events {});
            return source->timelineEvents(range).map([](std::vector<TimelineEvent> const& events) { return Events(events); });
        });
}

// The colour of the project as the lists show it; the unassigned colour without one.
kit::Color projectColor(CombinedProjectsHolder const* projects, std::optional<std::int64_t> projectID)
{
    if (!projects || !projectID)
        return Appearance::colors::unassignedProject();
    auto wrapper = projects->find(*projectID);
    if (!wrapper || !wrapper->backingEntity || !wrapper->backingEntity->color)
        return Appearance::colors::unassignedProject();
    return Appearance::colors::forColorable(*wrapper->backingEntity->color);
}

std::string applicationName(Application const& application)
{
    if (application.title)
        return *application.title;
    return application.bundleIdentifier.value_or(application.executable.value_or(""));
}

}

void TimelineDataSource::prepare(Inputs inputs)
{
    KIT_ASSERT(!m_prepared, "a timeline data source is prepared once");
    m_prepared = true;
    m_inputs = std::move(inputs);
    auto const& in = m_inputs;
    auto filteredApps = in.activityList->filteredAppActivitiesByTime().map(
        [](FilteredTimelineHolder<AppActivityWithStrings> const& holder) {
            return holder.filteredTimeline.value_or(TimelineHolder<AppActivityWithStrings> {});
        });
    auto tasks = kit::rx::combineLatest(in.activityList->filteredTaskActivities(), in.tasksAreAvailable.distinctUntilChanged(),
        [](FilteredTimelineHolder<TaskActivity> const& holder, bool available) {
            return available ? holder.filteredTimeline : std::nullopt;
        });
    auto calendar = eventRow(in.calendarEventSource, in.dateRange, in.calendarsAreAvailable);
    auto integrations = eventRow(in.integrationEventSource, in.dateRange, in.integrationsAreAvailable);

    std::weak_ptr<TimelineDataSource> weak = weak_from_this();
    kit::rx::combineLatest(in.normalAppActivities, filteredApps)
        .subscribe([weak](auto const& input) {
            if (auto self = weak.lock())
                self->m_allAppActivities.accept(FilteredTimelineHolder<AppActivityWithStrings> { std::get<0>(input), std::get<1>(input) });
        })
        .disposedBy(m_disposeBag);

    auto queue = in.queueForLongRunningTasks;
    auto projects = in.projects.startWith(nullptr).distinctUntilChanged();
    auto layout = kit::rx::combineLatest(in.effectiveTimelineWidth.distinctUntilChanged(), in.timelineIsActive.distinctUntilChanged(), projects);
    auto rest = kit::rx::combineLatest(calendar, integrations, layout);
    kit::rx::combineLatest(in.dateRange, filteredApps, tasks, rest)
        .flatMapLatest([queue](auto const& input) -> kit::rx::Observable<CompleteTimeline> {
            auto const& [range, apps, entries, others] = input;
            auto const& [calendarEvents, integrationEvents, layoutInput] = others;
            auto const& [width, active, projectsHolder] = layoutInput;
            // A range the timeline does not show costs no work.
            if (!active)
                return kit::rx::empty<CompleteTimeline>();
            RowInput row { range, apps, entries, calendarEvents, integrationEvents, width, projectsHolder };
            return computeOnQueue<CompleteTimeline>(queue, [row](kit::Operation const& operation) { return makeTimeline(row, &operation); });
        })
        .subscribe([weak](CompleteTimeline const& timeline) {
            if (auto self = weak.lock())
                self->m_completeTimeline.accept(timeline);
        })
        .disposedBy(m_disposeBag);
}

std::optional<TimelineDataSource::CompleteTimeline> TimelineDataSource::makeTimeline(RowInput const& input, kit::Operation const* operation)
{
    CompleteTimeline result { input.dateRange, {} };
    // Neighbours closer than one point would draw as one bar anyway.
    auto const joinGap = input.width > 0 ? input.dateRange.duration() / input.width : 0.0;
    std::vector<TimelineEvent> apps;
    std::optional<std::int64_t> lastApplication;
    auto const& activities = input.appActivities.activities();
    for (std::size_t index = 0; index < activities.size(); ++index) {
        if (isCancelledAt(operation, index))
            return std::nullopt;
        auto const& activity = activities[index];
        auto const start = std::max(activity.activity.start, input.dateRange.start);
        auto const end = std::min(activity.activity.end, input.dateRange.end);
        if (end < start)
            continue;
        if (!apps.empty() && lastApplication == activity.application.id && start.timeIntervalSince(apps.back().range.end) <= joinGap) {
            apps.back().range.end = std::max(apps.back().range.end, end);
            continue;
        }
        apps.push_back({ { start, end }, applicationName(activity.application),
            displayColor(activity.application).value_or(Appearance::colors::otherInChart()), activity.activity.id });
        lastApplication = activity.application.id;
    }
    result.timelines.push_back(std::move(apps));
    if (input.taskActivities) {
        std::vector<TimelineEvent> entries;
        for (auto const& entry : input.taskActivities->activities())
            entries.push_back({ { entry.start, entry.end }, entry.title.value_or(""), projectColor(input.projects.get(), entry.projectID), entry.id });
        result.timelines.push_back(std::move(entries));
    }
    if (input.calendarEvents)
        result.timelines.push_back(*input.calendarEvents);
    if (input.integrationEvents)
        result.timelines.push_back(*input.integrationEvents);
    if (operation && operation->isCancelled())
        return std::nullopt;
    return result;
}

void TimelineDataSource::connectBatchCreateTaskPreviewObservable(kit::rx::Observable<BatchCreateTaskPreviewFactory::BackgroundPreview> preview)
{
    std::weak_ptr<TimelineDataSource> weak = weak_from_this();
    preview
        .subscribe([weak](BatchCreateTaskPreviewFactory::BackgroundPreview const& value) {
            if (auto self = weak.lock())
                self->m_preview.accept(value);
        })
        .disposedBy(m_disposeBag);
}
