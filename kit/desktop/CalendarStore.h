#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

namespace kit {

// What a calendar store holds, with the platform's raw values.
enum class CalendarEntityType : long { Event = 0, Reminder = 1 };

// Whether this program may read the store's entities of one type.
enum class CalendarAuthorizationStatus : long {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    FullAccess = 3,
    WriteOnly = 4,
};

// One calendar of the user: its identifier (stable across launches), its title, its colour as
// "#RRGGBB" when it has one, and its place in the calendar program's own list.
struct EventCalendar {
    std::string calendarIdentifier;
    std::string title;
    std::optional<std::string> colorHex = std::nullopt;
    long displayOrder = 0;
    bool operator==(EventCalendar const&) const = default;
};

// One event of a calendar, as the store reports it (titles are another program's text).
struct CalendarEvent {
    std::string eventIdentifier;
    std::string calendarIdentifier;
    std::string title;
    Date startDate;
    Date endDate;
    bool isAllDay = false;
    bool isCancelled = false;
    bool operator==(CalendarEvent const&) const = default;
};

// The calendar store of the desktop. Implementations are thread-safe: the main program reads
// events on its long-running queue. A change of what the store holds posts
// CalendarStore::kChangedNotification on the default notification centre, on any thread.
class CalendarStoreBackend {
public:
    virtual ~CalendarStoreBackend() = default;

    virtual CalendarAuthorizationStatus authorizationStatus(CalendarEntityType type) = 0;
    // Asks the user for access (only while not determined; otherwise answers the current
    // state). The completion is called once, on another thread than the caller's.
    virtual void requestAccess(CalendarEntityType type, std::function<void(bool granted, std::optional<Error> error)> completion) = 0;
    // The calendars of a type; none without full access.
    virtual std::vector<EventCalendar> calendars(CalendarEntityType type) = 0;
    // The events that overlap [start, end) in the given calendars; none without full access.
    virtual std::vector<CalendarEvent> events(Date start, Date end, std::vector<std::string> const& calendarIdentifiers) = 0;
    // Asks the accounts behind the store to fetch what changed remotely.
    virtual void refreshSourcesIfNecessary() = 0;

    // nullptr puts back the default, a desktop without calendars (access restricted).
    static void install(std::shared_ptr<CalendarStoreBackend> backend);
    static std::shared_ptr<CalendarStoreBackend> current();
};

// The installed store, for callers that do not keep a backend themselves.
class CalendarStore {
public:
    static constexpr auto kChangedNotification = "EKEventStoreChangedNotification";
    static std::shared_ptr<CalendarStoreBackend> current() { return CalendarStoreBackend::current(); }
};

}
