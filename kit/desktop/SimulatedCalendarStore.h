#pragma once

#include <mutex>

#include "kit/desktop/CalendarStore.h"

namespace kit {

// An in-memory calendar store for tests and demos: calendars and events set in code, an access
// state, and the answer the "user" gives when asked. Every change of calendars, events or
// access posts CalendarStore::kChangedNotification on the calling thread.
class SimulatedCalendarStore final : public CalendarStoreBackend {
public:
    static std::shared_ptr<SimulatedCalendarStore> make() { return std::make_shared<SimulatedCalendarStore>(); }

    void setAuthorizationStatus(CalendarAuthorizationStatus status);
    // What the user answers to a request while access is not determined. Default: grant.
    void setAnswersAccessRequestWith(bool granted);
    void setCalendars(std::vector<EventCalendar> calendars);
    void addEvent(CalendarEvent event);
    void removeEvent(std::string const& eventIdentifier);

    int accessRequestCount() const;
    int refreshCount() const;

    CalendarAuthorizationStatus authorizationStatus(CalendarEntityType type) override;
    void requestAccess(CalendarEntityType type, std::function<void(bool granted, std::optional<Error> error)> completion) override;
    std::vector<EventCalendar> calendars(CalendarEntityType type) override;
    std::vector<CalendarEvent> events(Date start, Date end, std::vector<std::string> const& calendarIdentifiers) override;
    void refreshSourcesIfNecessary() override;

private:
    void changed();

    mutable std::mutex m_mutex;
    CalendarAuthorizationStatus m_status = CalendarAuthorizationStatus::NotDetermined;
    bool m_grants = true;
    std::vector<EventCalendar> m_calendars;
    std::vector<CalendarEvent> m_events;
    int m_accessRequests = 0;
    int m_refreshes = 0;
};

}
