#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/TimelineEventSource.h"
#include "kit/desktop/CalendarStore.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Observable.h"
#include "kit/rx/Unit.h"
#include "kit/ui/Color.h"

// A calendar as the preferences and the timeline show it.
struct AvailableCalendar {
    std::string calendarIdentifier;
    std::string title;
    // None when the store gives none or no readable one.
    std::optional<kit::Color> color;
    long displayOrder = 0;
    bool operator==(AvailableCalendar const&) const = default;
};

// The user's calendar events for the timeline, read from the desktop's calendar store as the
// calendar settings of the main program's store say. One shared instance; the store is asked
// afresh on every call, so a test installs its own store before use. Titles are other
// programs' text and come back as valid UTF-8.
class AppleCalendarEventSource : public TimelineEventSource {
public:
    static std::shared_ptr<AppleCalendarEventSource> sharedInstance();

    AppleCalendarEventSource(std::shared_ptr<MainAppPreferences> preferences);

    // The store's answer, with the platform's raw values 0 (not determined) to 4 (write only).
    kit::CalendarAuthorizationStatus authorizationStatus(kit::CalendarEntityType type) const;
    // Lets the store ask the user; the completion is called once, on another thread.
    void requestAccess(kit::CalendarEntityType type, std::function<void(bool granted, std::optional<kit::Error> error)> completion) const;
    // The event calendars in display order (then by title); none without full access.
    std::vector<AvailableCalendar> getAvailableCalendars() const;
    void refreshSourcesIfNecessary() const;

    // One empty value per change of what the store holds (calendars, events, access), on the
    // thread that changed it; subscribers move it to the main thread themselves.
    kit::rx::Observable<kit::rx::Unit> changes() const;

    // The events that overlap the range in the selected calendars: none while the integration
    // is off or access is not full; cancelled events left out only when the settings say so.
    // Identifiers of calendars that are gone are ignored. Safe to call off the main thread.
    std::vector<kit::CalendarEvent> events(DateRangeHolder const& range) const;

    // The timeline's calendar row: the events of the range read on the source's own queue,
    // read again after each change of the store, in their calendar's colour (a calendar
    // without a readable one gets the charts' colour), by start.
    kit::rx::Observable<std::vector<TimelineEvent>> timelineEvents(DateRangeHolder const& range) const override;
    // The events as the timeline draws them.
    static std::vector<TimelineEvent> readTimelineEvents(MainAppPreferences const& preferences, DateRangeHolder const& range);

private:
    static std::vector<AvailableCalendar> availableCalendars();
    static std::vector<kit::CalendarEvent> eventsIn(MainAppPreferences const& preferences, DateRangeHolder const& range);

    std::shared_ptr<MainAppPreferences> m_preferences;
    std::shared_ptr<kit::OperationQueue> m_queue;
};
