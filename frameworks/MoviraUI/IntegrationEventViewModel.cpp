#include "frameworks/MoviraUI/IntegrationEventViewModel.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <tuple>

#include "frameworks/MoviraDatabase/IntegrationsState.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/Appearance.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/CombineLatest.h"
#include "kit/rx/Create.h"
#include "kit/ui/TextRenderer.h"

namespace {

std::mutex& providersMutex()
{
    static std::mutex mutex;
    return mutex;
}

IntegrationEventViewModel::Providers& providersSlot()
{
    static IntegrationEventViewModel::Providers providers;
    return providers;
}

using Events = std::vector<IntegrationEvent>;

// One computation on the queue, delivered on the main thread unless it was disposed of first.
kit::rx::Observable<Events> computeOnQueue(std::shared_ptr<PotentiallyMutableDatabase> db, IntegrationEventViewModel::Providers providers,
    std::shared_ptr<kit::OperationQueue> queue, DateRangeHolder range)
{
    return kit::rx::Observable<Events>::create([db, providers, queue, range](kit::rx::Observer<Events> const& observer) {
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        queue->addOperation([db, providers, range, cancelled, observer] {
            if (*cancelled)
                return;
            auto result = IntegrationEventViewModel::fetchEvents(*db, providers, range);
            kit::MainQueue::async([cancelled, observer, result = std::move(result)] {
                if (*cancelled)
                    return;
                if (!result)
                    observer.onError(result.error());
                else
                    observer.onNext(*result);
            });
        });
        return kit::Disposable([cancelled] { *cancelled = true; });
    });
}

}

IntegrationEventViewModel::IntegrationEventViewModel(std::shared_ptr<PotentiallyMutableDatabase> db,
    kit::rx::Observable<DateRangeHolder> dateRange, kit::rx::Observable<bool> timelineIsActive,
    std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks, Providers providers)
    : m_db(std::move(db))
    , m_timelineIsActive(std::move(timelineIsActive))
    , m_queue(std::move(queueForLongRunningTasks))
    , m_providers(std::move(providers))
{
    auto integrations = m_db->integrationsState().asObservable();
    m_events = kit::rx::combineLatest(std::move(dateRange), m_timelineIsActive, std::move(integrations))
                   .flatMapLatest([db = m_db, providers = m_providers, queue = m_queue](
                                      std::tuple<DateRangeHolder, bool, std::shared_ptr<IntegrationsState const>> const& inputs) {
                       auto const& [range, active, state] = inputs;
                       if (!active)
                           return kit::rx::never<Events>();
                       return computeOnQueue(db, providers, queue, range);
                   });
}

kit::rx::Observable<std::vector<IntegrationEvent>> IntegrationEventViewModel::eventsIn(DateRangeHolder const& range) const
{
    return kit::rx::combineLatest(m_timelineIsActive, m_db->integrationsState().asObservable())
        .flatMapLatest([db = m_db, providers = m_providers, queue = m_queue, range](
                           std::tuple<bool, std::shared_ptr<IntegrationsState const>> const& inputs) {
            if (!std::get<0>(inputs))
                return kit::rx::never<Events>();
            return computeOnQueue(db, providers, queue, range);
        });
}

TimelineEvent IntegrationEventViewModel::timelineEvent(IntegrationEvent const& event)
{
    auto title = event.integrationTitle.empty() ? event.title : event.integrationTitle + ": " + event.title;
    return { event.range, std::move(title), Appearance::colors::chartContents(), std::nullopt };
}

kit::rx::Observable<std::vector<TimelineEvent>> IntegrationEventViewModel::timelineEvents(DateRangeHolder const& range) const
{
    // A source that cannot be read leaves its row empty; it must not end the whole timeline.
    return eventsIn(range)
        .map([](Events const& events) {
            std::vector<TimelineEvent> shown;
            shown.reserve(events.size());
            for (auto const& event : events)
                shown.push_back(timelineEvent(event));
            return shown;
        })
        .catchAndReturn({});
}

void IntegrationEventViewModel::installProviders(Providers providers)
{
    std::lock_guard lock(providersMutex());
    providersSlot() = std::move(providers);
}

IntegrationEventViewModel::Providers IntegrationEventViewModel::installedProviders()
{
    std::lock_guard lock(providersMutex());
    return providersSlot();
}

kit::Result<std::vector<IntegrationEvent>> IntegrationEventViewModel::fetchEvents(PotentiallyMutableDatabase const& db,
    Providers const& providers, DateRangeHolder const& range)
{
    auto integrations = Integration::fetchAll(db);
    if (!integrations)
        return integrations.error();
    Events events;
    for (auto const& integration : *integrations) {
        auto provider = std::ranges::find_if(providers, [&](auto const& candidate) {
            return candidate && candidate->descriptorIdentifier() == integration.descriptorIdentifier;
        });
        if (provider == providers.end())
            continue;
        auto projects = IntegrationProject::fetch(db, integration.identifier, /*skippingHidden*/ true);
        if (!projects)
            return projects.error();
        auto found = (*provider)->events(integration, *projects, range);
        if (!found)
            return found.error();
        for (auto& event : *found) {
            if (event.range.end <= range.start || event.range.start >= range.end)
                continue;
            event.title = kit::TextRenderer::validUTF8(event.title);
            event.integrationTitle = kit::TextRenderer::validUTF8(event.integrationTitle);
            if (event.projectTitle)
                event.projectTitle = kit::TextRenderer::validUTF8(*event.projectTitle);
            events.push_back(std::move(event));
        }
    }
    std::ranges::stable_sort(events, {}, [](IntegrationEvent const& event) { return event.range.start.timeIntervalSince1970(); });
    return events;
}
