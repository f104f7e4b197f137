#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraUI/StackedElementsViewController.h"
#include "kit/ui/PreferencesWindowController.h"

class AppleCalendarEventSource;

// The Calendar pane: which calendars' events the timeline shows. Reads the calendars through
// the event source it was created with, the shared one unless told otherwise.
class CalendarPreferencesViewController : public StackedElementsViewController, public kit::PreferencePane {
public:
    static constexpr auto kIdentifier = "info.quenfold.Movira2.preferences.calendar";
    static constexpr auto kCalendarBundleIdentifier = "com.apple.iCal";

    CalendarPreferencesViewController();
    explicit CalendarPreferencesViewController(std::shared_ptr<AppleCalendarEventSource> eventSource);

    std::shared_ptr<AppleCalendarEventSource> const& eventSource() const { return m_eventSource; }

    std::string preferencePaneIdentifier() const override { return kIdentifier; }
    std::string preferencePaneTitle() const override;
    std::optional<kit::Image> toolbarItemIcon() const override;

private:
    std::shared_ptr<AppleCalendarEventSource> m_eventSource;
};
