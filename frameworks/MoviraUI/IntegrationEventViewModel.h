#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/Identifier.h"
#include "frameworks/MoviraDatabase/Integration.h"
#include "frameworks/MoviraDatabase/IntegrationProject.h"
#include "frameworks/MoviraUI/TimelineEventSource.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/Result.h"
#include "kit/rx/Observable.h"

class PotentiallyMutableDatabase;

// One event of an integration's source (a completed reminder, a call) as the timeline draws it.
struct IntegrationEvent {
    Identifier<Integration> integrationID {};
    std::string integrationTitle {};
    // The integration's list it belongs to, when the source has lists.
    std::optional<std::string> projectTitle {};
    std::string title {};
    DateRangeHolder range {};
    bool operator==(IntegrationEvent const&) const = default;
};

// Reads the events of one kind of integration from its source. The integrations framework
// installs one per kind it can read; they run on the long-running queue.
class IntegrationEventProvider {
public:
    virtual ~IntegrationEventProvider() = default;
    // The kind it reads (IntegrationDescriptor's raw value).
    virtual std::string descriptorIdentifier() const = 0;
    // The events of the integration in the range, from the lists the user has not hidden.
    virtual kit::Result<std::vector<IntegrationEvent>> events(Integration const& integration,
        std::vector<IntegrationProject> const& shownProjects, DateRangeHolder const& range)
        = 0;
};

// The integrations' events of the timeline's date range. They are computed on the long-running
// queue, and only while the timeline is active (a range of one day): a wider range computes
// nothing. Each new range, activation or change of the integrations starts over; only the newest
// computation is delivered, on the main thread. A failure to read ends the stream with it.
class IntegrationEventViewModel : public TimelineEventSource {
public:
    using Providers = std::vector<std::shared_ptr<IntegrationEventProvider>>;

    IntegrationEventViewModel(std::shared_ptr<PotentiallyMutableDatabase> db, kit::rx::Observable<DateRangeHolder> dateRange,
        kit::rx::Observable<bool> timelineIsActive, std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks,
        Providers providers = installedProviders());

    // Sorted by start; titles are valid UTF-8.
    kit::rx::Observable<std::vector<IntegrationEvent>> events() const { return m_events; }
    // The events of one range on the same terms (while the timeline is active, again for each
    // change of the integrations), as the timeline's integration row draws them: titled
    // "integration: event", in the charts' colour; a failure to read leaves the row empty.
    kit::rx::Observable<std::vector<IntegrationEvent>> eventsIn(DateRangeHolder const& range) const;
    kit::rx::Observable<std::vector<TimelineEvent>> timelineEvents(DateRangeHolder const& range) const override;
    static TimelineEvent timelineEvent(IntegrationEvent const& event);

    // The providers that new view models use; the programs install them once at start-up.
    static void installProviders(Providers providers);
    static Providers installedProviders();

    // The events in the range, read at once on the calling thread.
    static kit::Result<std::vector<IntegrationEvent>> fetchEvents(PotentiallyMutableDatabase const& db, Providers const& providers,
        DateRangeHolder const& range);

private:
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    kit::rx::Observable<bool> m_timelineIsActive;
    std::shared_ptr<kit::OperationQueue> m_queue;
    Providers m_providers;
    kit::rx::Observable<std::vector<IntegrationEvent>> m_events;
};
