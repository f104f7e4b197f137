// The main window's layouts (the fixed list, the visible ones, selection, hiding, remembering)
// and its key-window tracking.
#include "Movira/mainwindow/MainWindowController.h"

#include <algorithm>
#include <set>

#include "Movira/layouts/DetailLayout.h"
#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/layouts/OverviewLayout.h"
#include "Movira/layouts/ReportsLayout.h"
#include "Movira/layouts/TeamsLayout.h"
#include "Movira/lists/GroupingListViewController.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "frameworks/MoviraUI/ScreenDurationTracker.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/UserInterfaceValidation.h"

namespace {

std::optional<long> tagOf(std::shared_ptr<kit::Object> const& sender)
{
    if (auto item = std::dynamic_pointer_cast<kit::ValidatedUserInterfaceItem>(sender))
        return item->tag();
    return std::nullopt;
}

std::optional<long> positionOf(std::vector<std::shared_ptr<MainWindowLayout>> const& layouts, std::shared_ptr<MainWindowLayout> const& layout)
{
    auto found = std::find(layouts.begin(), layouts.end(), layout);
    if (found == layouts.end())
        return std::nullopt;
    return static_cast<long>(found - layouts.begin());
}

}

void MainWindowController::registerLayoutActions()
{
    addAction(kSelectMainWindowTabAction, &MainWindowController::selectMainWindowTab);
    addAction(kSelectDetailLayoutWithModeAction, &MainWindowController::selectDetailLayoutWithMode);
}

std::vector<std::shared_ptr<MainWindowLayout>> MainWindowController::allLayouts() const
{
    return { m_detailLayout, m_overviewLayout, m_reportsLayout, m_teamsLayout };
}

// Only a layout that may be hidden is left out: a stale or hand-edited list must not take the
// other layouts out of the sidebar for good.
std::vector<std::shared_ptr<MainWindowLayout>> MainWindowController::visibleLayouts() const
{
    auto stored = MainAppPreferences::sharedInstance()->getStrings(kHiddenLayoutIdentifiersKey);
    std::set<std::string> hidden(stored.begin(), stored.end());
    auto layouts = allLayouts();
    std::erase_if(layouts, [&hidden](auto const& layout) { return layout->canBeHidden() && hidden.contains(layout->layoutIdentifier()); });
    return layouts;
}

std::vector<std::shared_ptr<SidebarItem>> MainWindowController::sidebarItems(std::vector<std::shared_ptr<MainWindowLayout>> const& layouts)
{
    return { layouts.begin(), layouts.end() };
}

std::shared_ptr<SidebarViewController> MainWindowController::sidebarViewController()
{
    return std::dynamic_pointer_cast<SidebarViewController>(contentViewController());
}

long long MainWindowController::layoutIndexToRestore(MainAppPreferences const& preferences)
{
    if (preferences.getBool(kRestoresMostRecentLayoutKey) == false)
        return 0;
    return preferences.getInt(kMostRecentLayoutIndexKey).value_or(0);
}

// The delegate comes last, so that the first row, which filling the list selects, switches
// nothing: the set-up makes the activities layout current itself.
void MainWindowController::prepareSidebar()
{
    auto sidebar = sidebarViewController();
    if (!sidebar)
        return;
    if (auto list = sidebar->sidebarContentController()) {
        list->updateItems(sidebarItems(visibleLayouts()));
        auto content = mainWindowContentViewController();
        list->setExtraViewController(content ? content->projectListController() : nullptr);
    }
    sidebar->setDelegate(std::weak_ptr<SidebarViewControllerDelegate>(sharedAs<MainWindowController>()));
}

void MainWindowController::selectLayoutAtIndex(long index)
{
    auto layouts = allLayouts();
    if (index < 0 || index >= static_cast<long>(layouts.size()))
        return;
    auto const& layout = layouts[static_cast<std::size_t>(index)];
    auto sidebar = sidebarViewController();
    auto list = sidebar ? sidebar->sidebarContentController() : nullptr;
    auto const& table = list ? list->tableView() : nullptr;

    // A visible layout goes through its row, whose selection switches to it.
    if (auto row = positionOf(visibleLayouts(), layout)) {
        if (table)
            table->selectRowIndexes({ *row }, false);
        return;
    }
    // A hidden one has no row: none stays selected, and the layout is shown directly. Time on
    // screen must then be counted under its name too.
    if (table)
        table->selectRowIndexes({}, false);
    if (auto content = mainWindowContentViewController())
        content->setLayout(layout);
    updateScreenDurationTracking();
}

void MainWindowController::selectMainWindowTab(std::shared_ptr<kit::Object> const& sender)
{
    if (auto tag = tagOf(sender))
        selectLayoutAtIndex(*tag);
}

// A mode index outside the grouping modes is ignored before anything changes, so that the
// segments never report a mode that does not exist.
void MainWindowController::selectDetailLayoutWithModeIndex(long modeIndex)
{
    if (modeIndex < 0 || modeIndex >= static_cast<long>(m_detailLayout->groupingModes().size()))
        return;
    selectLayoutAtIndex(0);
    auto const& segment = m_detailLayout->modeSegment();
    segment->setSelectedSegment(modeIndex);
    m_detailLayout->segmentSelected(segment);
}

void MainWindowController::selectDetailLayoutWithMode(std::shared_ptr<kit::Object> const& sender)
{
    if (auto tag = tagOf(sender))
        selectDetailLayoutWithModeIndex(*tag);
}

void MainWindowController::sidebarDidSelectItem(SidebarViewController&, std::shared_ptr<SidebarItem> const& item)
{
    switchToLayout(item);
}

void MainWindowController::sidebarRequestsToHideItem(SidebarViewController& sidebar, std::shared_ptr<SidebarItem> const& item)
{
    hideLayoutItem(sidebar, item);
}

void MainWindowController::switchToLayout(std::shared_ptr<SidebarItem> const& item)
{
    if (auto content = mainWindowContentViewController())
        content->setLayout(std::dynamic_pointer_cast<MainWindowLayout>(item));
    updateScreenDurationTracking();
}

// The stored list only grows; identifiers in it that name no layout stay as they are.
void MainWindowController::hideLayoutItem(SidebarViewController& sidebar, std::shared_ptr<SidebarItem> const& item)
{
    auto layout = std::dynamic_pointer_cast<MainWindowLayout>(item);
    if (!layout || !layout->canBeHidden())
        return;
    auto identifier = layout->layoutIdentifier();
    AnalyticsWrapper::logEvent(kRequestedToHideItemEvent, AnalyticsWrapper::Attributes { { kLayoutIdentifierAttribute, identifier } });

    auto preferences = MainAppPreferences::sharedInstance();
    auto stored = preferences->getStrings(kHiddenLayoutIdentifiersKey);
    std::set<std::string> hidden(stored.begin(), stored.end());
    hidden.insert(identifier);
    preferences->setStrings({ hidden.begin(), hidden.end() }, kHiddenLayoutIdentifiersKey);

    if (auto list = sidebar.sidebarContentController())
        list->updateItems(sidebarItems(visibleLayouts()));
}

// The activities layout first, then the remembered row when it is another visible one.
void MainWindowController::restoreMostRecentLayout()
{
    if (auto content = mainWindowContentViewController())
        content->setLayout(m_detailLayout);
    auto index = layoutIndexToRestore(*MainAppPreferences::sharedInstance());
    auto visibleCount = static_cast<long long>(visibleLayouts().size());
    if (index == 0 || index < 0 || index >= visibleCount)
        return;
    if (auto sidebar = sidebarViewController())
        sidebar->selectItemAtIndex(static_cast<long>(index));
}

// Runs at once for the layout the set-up made current, then for every later one.
void MainWindowController::rememberCurrentLayout()
{
    auto content = mainWindowContentViewController();
    if (!content)
        return;
    content->layoutVariable()
        .asObservable()
        .filter([](std::shared_ptr<MainWindowLayout> const& layout) { return layout != nullptr; })
        .subscribe([weak = weakAs<MainWindowController>()](std::shared_ptr<MainWindowLayout> const& layout) {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto row = positionOf(self->visibleLayouts(), layout))
                MainAppPreferences::sharedInstance()->setInt(*row, kMostRecentLayoutIndexKey);
        })
        .disposedBy(m_disposeBag);
}

// Key-window tracking.

void MainWindowController::windowDidBecomeKey(kit::Window&)
{
    AnalyticsWrapper::logEvent(kUserInteractionEvent);
    AnalyticsWrapper::logEvent(kWindowDidBecomeKeyEvent);
    m_windowDidBecomeKeySubject.onNext(kit::rx::Unit());
    updateScreenDurationTracking();
    if (m_didBecomeKeyBefore)
        return;
    m_didBecomeKeyBefore = true;
    if (isWindowLoaded())
        HelperHelper::sharedInstance()->logLaunchEvents();
}

void MainWindowController::windowDidResignKey(kit::Window&)
{
    updateScreenDurationTracking();
}

void MainWindowController::windowWillClose(kit::Window&)
{
    endScreenDurationTracking();
}

void MainWindowController::updateScreenDurationTracking()
{
    std::optional<std::string> name;
    if (auto content = mainWindowContentViewController(); content && content->layout())
        name = content->layout()->detailedIdentifier();
    bool same = m_screenDurationTracker ? name && m_screenDurationTracker->screenName() == *name : !name;
    bool key = isWindowLoaded() && window()->isKeyWindow();
    if (same && key)
        return;
    endScreenDurationTracking();
    if (same || !key || !name)
        return;
    m_screenDurationTracker = std::make_shared<ScreenDurationTracker>(*name);
    m_screenDurationTracker->startTracking();
    endTrackingWhenTheProgramTerminates();
}

void MainWindowController::endScreenDurationTracking()
{
    if (!m_screenDurationTracker)
        return;
    m_screenDurationTracker->endTracking();
    m_screenDurationTracker.reset();
}

// Quitting closes no window by itself; the last measurement must still be reported.
void MainWindowController::endTrackingWhenTheProgramTerminates()
{
    if (m_endsTrackingAtTermination)
        return;
    m_endsTrackingAtTermination = true;
    kit::NotificationCenter::defaultCenter()
        .addObserver(kit::Application::kWillTerminateNotification,
            [weak = weakAs<MainWindowController>()](kit::Notification const&) {
                if (auto self = weak.lock())
                    self->endScreenDurationTracking();
            })
        .disposedBy(m_disposeBag);
}
