// The dispatcher of the program's URL scheme: AppDelegate::handleSchemeURL and its routes.
// Links come from any web page or script, so no route changes stored data by itself: each one
// opens a window, a pane, an editor or a selection for the user to act on.
#include "Movira/app/AppDelegate.h"

#include <array>
#include <string_view>
#include <utility>

#include "Movira/app/DateRangeRequestedByURL.h"
#include "Movira/app/ProjectLinkSelection.h"
#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/lists/GroupingListViewController.h"
#include "Movira/mainwindow/MainWindowController.h"
#include "Movira/preferences/AdvancedPreferencesViewController.h"
#include "Movira/preferences/CalendarPreferencesViewController.h"
#include "Movira/preferences/ExclusionsPreferencesViewController.h"
#include "Movira/preferences/GeneralPreferencesViewController.h"
#include "Movira/preferences/MenuItemPreferencesViewController.h"
#include "Movira/preferences/ProjectRuleOrderViewController.h"
#include "Movira/preferences/SyncPreferencesController.h"
#include "Movira/preferences/integrations/IntegrationsPreferencesViewController.h"
#include "frameworks/MoviraDatabase/IntegrationDescriptor.h"
#include "frameworks/MoviraUI/EditTimeEntryFromURLCommand.h"
#include "frameworks/MoviraUI/ScreenTimeIntegrationNotificationHandler.h"
#include "frameworks/MoviraUI/TimeRecapNotifier.h"
#include "frameworks/MoviraUI/URLHandler.h"
#include "kit/foundation/URL.h"

namespace {

constexpr std::string_view kSchemePrefix = "movira2://";
constexpr std::string_view kPreferencePanePrefix = "movira2://showPreferencePane/";
constexpr std::string_view kOnboardingPrefix = "movira2://showOnboarding";

// The integration kinds a pane link may name after "integrations", compared exactly.
constexpr std::array<std::pair<std::string_view, IntegrationDescriptor::Case>, 3> kLinkedIntegrations { {
    { "com.apple.Reminders", IntegrationDescriptor::Case::reminders },
    { "com.apple.ScreenTime", IntegrationDescriptor::Case::screenTime },
    { "com.apple.CallHistory", IntegrationDescriptor::Case::callHistory },
} };

// Every part between the "/", empty ones included: "a//b/" gives "a", "", "b" and "".
std::vector<std::string_view> splitAtEverySlash(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto slash = text.find('/', start);
        if (slash == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
}

std::optional<IntegrationDescriptor> linkedIntegration(std::string_view name)
{
    for (auto const& [linkName, kind] : kLinkedIntegrations) {
        if (linkName == name)
            return IntegrationDescriptor(kind);
    }
    return std::nullopt;
}

}

void AppDelegate::handleSchemeURL(std::string const& url)
{
    if (!url.starts_with(kSchemePrefix))
        return;
    if (URLHandler::handle(url, URLHandler::Environment::mainApplication))
        return;
    if (url == TimeRecapNotifier::showRecapURL() && TimeRecapNotifier::sharedInstance()->notificationFrequencyCalendarComponent()) {
        showRequestedDateRange(RequestedDateRange::previousRecapPeriod);
        return;
    }
    if (url == ScreenTimeIntegrationNotificationHandler::presentScreenTimeURL()) {
        showRequestedDateRange(RequestedDateRange::today);
        if (m_mainWindowController)
            m_mainWindowController->selectDetailLayoutWithModeIndex(0);
        return;
    }
    if (auto parsed = kit::URL::parse(url)) {
        auto edit = [weak = weakAs<AppDelegate>()](std::int64_t taskActivityID) {
            if (auto self = weak.lock())
                self->editTaskActivityFromURL(taskActivityID);
        };
        if (EditTimeEntryFromURLCommand::handle(*parsed, edit))
            return;
    }
    if (selectProjectsFromLink(url))
        return;
    if (url.starts_with(kPreferencePanePrefix)) {
        showPreferencePaneFromLink(url);
        return;
    }
    if (url.starts_with(kOnboardingPrefix)) {
        if (!m_onboardingController)
            showOnboardingWindow(true);
        return;
    }
}

void AppDelegate::showRequestedDateRange(RequestedDateRange range)
{
    // The main window takes the request now when it is open, else when its window is set up.
    DateRangeRequestedByURL::request(range);
}

void AppDelegate::showPreferencePaneFromLink(std::string const& text)
{
    auto parts = splitAtEverySlash(text);
    if (parts.size() < 4)
        return;
    auto const pane = parts[3];
    if (pane == "general") {
        showPreferencePane<GeneralPreferencesViewController>();
    } else if (pane == "menuItem" || pane == "tracking") {
        showPreferencePane<MenuItemPreferencesViewController>();
    } else if (pane == "advanced") {
        showPreferencePane<AdvancedPreferencesViewController>();
    } else if (pane == "calendar") {
        showPreferencePane<CalendarPreferencesViewController>();
    } else if (pane == "ruleOrder") {
        showPreferencePane<ProjectRuleOrderViewController>();
    } else if (pane == "accessibility" || pane == "exclusions") {
        showPreferencePane<ExclusionsPreferencesViewController>();
    } else if (pane == "sync") {
        showPreferencePane<SyncPreferencesController>();
    } else if (pane == "integrations") {
        auto integrations = showPreferencePane<IntegrationsPreferencesViewController>();
        if (!integrations || parts.size() < 5)
            return;
        if (auto descriptor = linkedIntegration(parts[4]))
            integrations->selectIntegrationOfKind(*descriptor);
    }
}

std::shared_ptr<GroupingListViewController> AppDelegate::currentProjectListController()
{
    if (!m_mainWindowController)
        return nullptr;
    auto content = m_mainWindowController->mainWindowContentViewController();
    return content ? content->projectListController() : nullptr;
}

bool AppDelegate::selectProjectsFromLink(std::string const& text)
{
    if (!m_projectLinkSelection) {
        m_projectLinkSelection = std::make_shared<ProjectLinkSelection>([weak = weakAs<AppDelegate>()] {
            auto self = weak.lock();
            return self ? self->currentProjectListController() : nullptr;
        });
    }
    return m_projectLinkSelection->selectProjectsFromLink(text);
}

void AppDelegate::editTaskActivityFromURL(std::int64_t taskActivityID)
{
    if (m_mainWindowController)
        m_mainWindowController->editTaskActivity(taskActivityID);
}
