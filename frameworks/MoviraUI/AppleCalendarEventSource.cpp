#include "frameworks/MoviraUI/AppleCalendarEventSource.h"

#include <algorithm>

#include "frameworks/MoviraUI/Appearance.h"
#include "frameworks/MoviraUI/CalendarSettings.h"
#include "frameworks/MoviraUI/QueuedComputation.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/rx/MainScheduler.h"
#include "kit/ui/TextRenderer.h"

std::shared_ptr<AppleCalendarEventSource> AppleCalendarEventSource::sharedInstance()
{
    static auto const instance = std::make_shared<AppleCalendarEventSource>(MainAppPreferences::sharedInstance());
    return instance;
}

AppleCalendarEventSource::AppleCalendarEventSource(std::shared_ptr<MainAppPreferences> preferences)
    : m_preferences(std::move(preferences))
    , m_queue(kit::OperationQueue::make("Calendar events", kit::QualityOfService::UserInitiated))
{
}

kit::CalendarAuthorizationStatus AppleCalendarEventSource::authorizationStatus(kit::CalendarEntityType type) const
{
    return kit::CalendarStore::current()->authorizationStatus(type);
}

void AppleCalendarEventSource::requestAccess(kit::CalendarEntityType type,
    std::function<void(bool granted, std::optional<kit::Error> error)> completion) const
{
    kit::CalendarStore::current()->requestAccess(type, std::move(completion));
}

std::vector<AvailableCalendar> AppleCalendarEventSource::getAvailableCalendars() const
{
    return availableCalendars();
}

std::vector<AvailableCalendar> AppleCalendarEventSource::availableCalendars()
{
    std::vector<AvailableCalendar> available;
    for (auto const& calendar : kit::CalendarStore::current()->calendars(kit::CalendarEntityType::Event)) {
        available.push_back({
            .calendarIdentifier = calendar.calendarIdentifier,
            .title = kit::TextRenderer::validUTF8(calendar.title),
            .color = calendar.colorHex ? kit::Color::fromHex(*calendar.colorHex) : std::nullopt,
            .displayOrder = calendar.displayOrder,
        });
    }
    std::ranges::stable_sort(available, [](AvailableCalendar const& a, AvailableCalendar const& b) {
        return std::tie(a.displayOrder, a.title) < std::tie(b.displayOrder, b.title);
    });
    return available;
}

void AppleCalendarEventSource::refreshSourcesIfNecessary() const
{
    kit::CalendarStore::current()->refreshSourcesIfNecessary();
}

kit::rx::Observable<kit::rx::Unit> AppleCalendarEventSource::changes() const
{
    return kit::rx::Observable<kit::rx::Unit>::create([](kit::rx::Observer<kit::rx::Unit> const& observer) {
        return kit::NotificationCenter::defaultCenter().addObserver(kit::CalendarStore::kChangedNotification,
            [observer](kit::Notification const&) { observer.onNext(kit::rx::Unit {}); });
    });
}

std::vector<kit::CalendarEvent> AppleCalendarEventSource::events(DateRangeHolder const& range) const
{
    return eventsIn(*m_preferences, range);
}

std::vector<kit::CalendarEvent> AppleCalendarEventSource::eventsIn(MainAppPreferences const& preferences, DateRangeHolder const& range)
{
    if (!calendarIntegrationEnabledWithDefaultValue(preferences))
        return {};
    auto store = kit::CalendarStore::current();
    if (store->authorizationStatus(kit::CalendarEntityType::Event) != kit::CalendarAuthorizationStatus::FullAccess)
        return {};
    // Only calendars the store still has are asked for, so a stored identifier that is gone
    // counts for nothing.
    std::vector<std::string> selected;
    for (auto const& calendar : store->calendars(kit::CalendarEntityType::Event)) {
        if (isCalendarSelected(preferences, calendar.calendarIdentifier))
            selected.push_back(calendar.calendarIdentifier);
    }
    if (selected.empty())
        return {};
    auto events = store->events(range.start, range.end, selected);
    if (calendarIntegrationExcludeCanceledEvents(preferences))
        std::erase_if(events, [](kit::CalendarEvent const& event) { return event.isCancelled; });
    for (auto& event : events)
        event.title = kit::TextRenderer::validUTF8(event.title);
    return events;
}

std::vector<TimelineEvent> AppleCalendarEventSource::readTimelineEvents(MainAppPreferences const& preferences, DateRangeHolder const& range)
{
    auto events = eventsIn(preferences, range);
    if (events.empty())
        return {};
    auto calendars = availableCalendars();
    std::vector<TimelineEvent> shown;
    for (auto const& event : events) {
        auto calendar = std::ranges::find(calendars, event.calendarIdentifier, &AvailableCalendar::calendarIdentifier);
        auto color = calendar != calendars.end() && calendar->color ? *calendar->color : Appearance::colors::chartContents();
        shown.push_back({ { event.startDate, event.endDate }, event.title, color, std::nullopt });
    }
    std::ranges::stable_sort(shown, {}, [](TimelineEvent const& event) { return event.range.start.timeIntervalSince1970(); });
    return shown;
}

kit::rx::Observable<std::vector<TimelineEvent>> AppleCalendarEventSource::timelineEvents(DateRangeHolder const& range) const
{
    // The stream holds what it reads with, so that it does not depend on this source's life.
    return changes()
        .observeOn(kit::rx::MainScheduler::instance())
        .startWith(kit::rx::Unit {})
        .flatMapLatest([preferences = m_preferences, queue = m_queue, range](kit::rx::Unit) {
            return computeOnQueue<std::vector<TimelineEvent>>(queue,
                [preferences, range](kit::Operation const&) { return std::optional(readTimelineEvents(*preferences, range)); });
        });
}
