#include "kit/desktop/SimulatedCalendarStore.h"

#include <algorithm>
#include <thread>

#include "kit/foundation/NotificationCenter.h"

namespace kit {

void SimulatedCalendarStore::setAuthorizationStatus(CalendarAuthorizationStatus status)
{
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
    }
    changed();
}

void SimulatedCalendarStore::setAnswersAccessRequestWith(bool granted)
{
    std::lock_guard lock(m_mutex);
    m_grants = granted;
}

void SimulatedCalendarStore::setCalendars(std::vector<EventCalendar> calendars)
{
    {
        std::lock_guard lock(m_mutex);
        m_calendars = std::move(calendars);
    }
    changed();
}

void SimulatedCalendarStore::addEvent(CalendarEvent event)
{
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    changed();
}

void SimulatedCalendarStore::removeEvent(std::string const& eventIdentifier)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_events, [&](CalendarEvent const& event) { return event.eventIdentifier == eventIdentifier; });
    }
    changed();
}

int SimulatedCalendarStore::accessRequestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_accessRequests;
}

int SimulatedCalendarStore::refreshCount() const
{
    std::lock_guard lock(m_mutex);
    return m_refreshes;
}

CalendarAuthorizationStatus SimulatedCalendarStore::authorizationStatus(CalendarEntityType)
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

void SimulatedCalendarStore::requestAccess(CalendarEntityType, std::function<void(bool, std::optional<Error>)> completion)
{
    bool granted = false;
    bool statusChanged = false;
    {
        std::lock_guard lock(m_mutex);
        ++m_accessRequests;
        if (m_status == CalendarAuthorizationStatus::NotDetermined) {
            m_status = m_grants ? CalendarAuthorizationStatus::FullAccess : CalendarAuthorizationStatus::Denied;
            statusChanged = true;
        }
        granted = m_status == CalendarAuthorizationStatus::FullAccess;
    }
    if (statusChanged)
        changed();
    // The platform answers from a thread of its own, whatever thread asked; so does this store,
    // whether or not the process's queues run inline for a test.
    std::thread([completion = std::move(completion), granted] { completion(granted, std::nullopt); }).detach();
}

std::vector<EventCalendar> SimulatedCalendarStore::calendars(CalendarEntityType type)
{
    std::lock_guard lock(m_mutex);
    if (m_status != CalendarAuthorizationStatus::FullAccess || type != CalendarEntityType::Event)
        return {};
    return m_calendars;
}

std::vector<CalendarEvent> SimulatedCalendarStore::events(Date start, Date end, std::vector<std::string> const& calendarIdentifiers)
{
    std::lock_guard lock(m_mutex);
    if (m_status != CalendarAuthorizationStatus::FullAccess)
        return {};
    std::vector<CalendarEvent> found;
    for (auto const& event : m_events) {
        bool inCalendars = std::ranges::find(calendarIdentifiers, event.calendarIdentifier) != calendarIdentifiers.end();
        if (inCalendars && event.startDate < end && event.endDate > start)
            found.push_back(event);
    }
    std::ranges::stable_sort(found, {}, [](CalendarEvent const& event) { return event.startDate.timeIntervalSince1970(); });
    return found;
}

void SimulatedCalendarStore::refreshSourcesIfNecessary()
{
    std::lock_guard lock(m_mutex);
    ++m_refreshes;
}

void SimulatedCalendarStore::changed()
{
    NotificationCenter::defaultCenter().post(CalendarStore::kChangedNotification, this);
}

}
