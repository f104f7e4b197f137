#include "Movira/preferences/CalendarPreferencesViewController.h"

#include "Movira/preferences/PreferencePaneIcons.h"
#include "frameworks/MoviraUI/AppleCalendarEventSource.h"
#include "kit/foundation/Localization.h"

CalendarPreferencesViewController::CalendarPreferencesViewController()
    : CalendarPreferencesViewController(AppleCalendarEventSource::sharedInstance())
{
}

CalendarPreferencesViewController::CalendarPreferencesViewController(std::shared_ptr<AppleCalendarEventSource> eventSource)
    : m_eventSource(std::move(eventSource))
{
}

std::string CalendarPreferencesViewController::preferencePaneTitle() const
{
    return kit::localized("Calendar", "Title of the Calendar preferences pane.");
}

std::optional<kit::Image> CalendarPreferencesViewController::toolbarItemIcon() const
{
    // The workspace answers the icon of "/" when no calendar application is installed.
    return preferencePaneSymbolIcon("calendar", preferencePaneTitle(),
        [] { return std::optional(workspaceIconForApplication(kCalendarBundleIdentifier)); });
}
