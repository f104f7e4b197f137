#include "MoviraHelper/app/StatusMenuController.h"

#include <unordered_map>

#include "MoviraHelper/app/TrackerActions.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVDurationToStringFormatter.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraLegacy/MVStartupManager.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/InfoLogger.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/StatusItemInfoProvider.h"
#include "frameworks/MoviraUI/TaskActivityQuickStartProvider.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Event.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/StatusBarButton.h"
#include "kit/ui/StatusItem.h"

namespace {

// "Paused for the next 1h 5m": at most two components, minutes only when they are not zero.
constexpr int kPauseTitleComponents = 2;
constexpr bool kPauseTitleAlwaysShowsMinutes = false;

bool standardBool(char const* key)
{
    return kit::UserDefaults::standard()->boolForKey(key).value_or(false);
}

kit::ControlStateValue stateFor(bool on)
{
    return on ? kit::ControlStateValue::On : kit::ControlStateValue::Off;
}

void setStartTaskKeyEquivalent(kit::MenuItem& item)
{
    auto shortcut = startTaskShortcut(*HelperPreferences::sharedInstance());
    auto key = shortcut ? shortcut->keyCodeStringForKeyEquivalent() : std::nullopt;
    item.setKeyEquivalent(key.value_or(""));
    item.setKeyEquivalentModifierMask(shortcut ? shortcut->keyEquivalentModifierMask() : kit::ModifierFlags::None);
}

void clearKeyEquivalent(kit::MenuItem& item)
{
    item.setKeyEquivalent("");
    item.setKeyEquivalentModifierMask(kit::ModifierFlags::None);
}

bool taskButtonsEnabled()
{
    return HelperHelper::sharedInstance()->taskButtonsEnabled();
}

}

std::shared_ptr<StatusMenuController> StatusMenuController::create()
{
    return std::make_shared<StatusMenuController>(Private());
}

std::shared_ptr<OngoingTaskActivityManager> StatusMenuController::runningTimerManager()
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper || !wrapper->activityWriter())
        return nullptr;
    return wrapper->activityWriter()->ongoingTaskActivityManager();
}

bool StatusMenuController::hasRunningTimer()
{
    auto manager = runningTimerManager();
    return manager && manager->hasRunningActivity();
}

// MARK: The status item

void StatusMenuController::setUpStatusItem()
{
    m_statusItem = kit::StatusBar::system()->statusItemWithLength(kit::StatusBar::kVariableLength);
    auto identifier = kit::Bundle::main().bundleIdentifier().value_or(MVHelper::helperBundleIdentifier());
    m_statusItem->setAutosaveName(identifier + ".mainStatusItem");
    if (m_statusMenu) {
        m_statusMenu->setDelegate(weakAs<StatusMenuController>());
        m_statusItem->setMenu(m_statusMenu);
    }
    auto const& button = m_statusItem->button();
    auto maximumWidth = kit::UserDefaults::standard()->doubleForKey(kMaxStatusItemWidthKey).value_or(0);
    if (maximumWidth == 0)
        maximumWidth = kDefaultMaxStatusItemWidth;
    if (maximumWidth > 0)
        button->widthAnchor().constraintLessThanOrEqualToConstant(maximumWidth)->setActive(true);
    button->setAlignment(kit::TextAlignment::Right);
    button->setLineBreakMode(kit::LineBreakMode::ByTruncatingMiddle);
}

void StatusMenuController::observeStatusItem()
{
    if (m_statusItem && !standardBool(kDontObserveStatusItemEffectiveAppearanceKey)) {
        m_statusItem->button()
            ->effectiveAppearanceChanges()
            .subscribe([weak = weakAs<StatusMenuController>()](kit::Appearance const&) {
                if (auto self = weak.lock())
                    self->statusItemEffectiveAppearanceChanged();
            })
            .disposedBy(m_disposeBag);
    }
    kit::Workspace::shared().notificationCenter().addObserver(
        kit::kWorkspaceActiveSpaceDidChangeNotification, [weak = weakAs<StatusMenuController>()](kit::Notification const&) {
            if (auto self = weak.lock())
                self->activeSpaceChanged();
        }).disposedBy(m_disposeBag);
}

void StatusMenuController::removeStatusItem()
{
    if (!m_statusItem)
        return;
    if (auto bar = m_statusItem->statusBar())
        bar->removeStatusItem(m_statusItem);
}

void StatusMenuController::updateStatusItemTransparency()
{
    if (!m_statusItem)
        return;
    m_statusItem->button()->setAppearsDisabled(!InfoLogger::sharedInstance()->appearsActive());
}

void StatusMenuController::updateStatusItemProperties()
{
    StatusItemInfoProvider::sharedInstance()->updateStatusItem(m_statusItem, m_productivityScoreMenuItem, m_taskStatusMenuItem);
    updateStatusItemVisibility();
}

void StatusMenuController::updateStatusItemVisibility()
{
    if (!m_statusItem)
        return;
    bool visible = HelperPreferences::sharedInstance()->statusItemVisible();
    if (m_statusItem->isVisible() != visible)
        m_statusItem->setVisible(visible);
}

void StatusMenuController::updateSyncStatusItemWithTitle(std::optional<std::string> const& title)
{
    if (!m_syncStatusMenuItem)
        return;
    if (!shouldShowSyncStatusItem()) {
        m_syncStatusMenuItem->setHidden(true);
        m_syncStatusMenuItem->setTitle("");
        return;
    }
    m_syncStatusMenuItem->setHidden(!title.has_value());
    m_syncStatusMenuItem->setTitle(title.value_or(""));
}

bool StatusMenuController::shouldShowSyncStatusItem()
{
    return standardBool(kShouldShowSyncStatusItemKey);
}

void StatusMenuController::activeSpaceChanged()
{
    StatusItemInfoProvider::sharedInstance()->dispatchStatusUpdateRequest();
}

void StatusMenuController::statusItemEffectiveAppearanceChanged()
{
    auto now = kit::Date::now();
    if (m_lastEffectiveAppearanceChangeDispatched
        && now.timeIntervalSince(*m_lastEffectiveAppearanceChangeDispatched) <= kAppearanceChangeThrottle)
        return;
    StatusItemInfoProvider::sharedInstance()->dispatchStatusUpdateRequest();
    m_lastEffectiveAppearanceChangeDispatched = now;
}

// MARK: The menu

void StatusMenuController::menuWillOpen(kit::Menu& menu)
{
    HelperHelper::logEventWithName(kUserInteractionEvent);
    HelperHelper::logEventWithName(kMenuWillOpenEvent);
    StatusItemInfoProvider::sharedInstance()->setStatusItemHighlighted(true);
    InfoLogger::sharedInstance()->statusItemClicked();
    updateStatusItemProperties();
    TaskActivityQuickStartProvider::sharedInstance()->insertQuickStartMenuItemsInto(menu);
    if (kit::hasFlags(kit::Event::currentModifierFlags(), kit::ModifierFlags::Option) && onOpenWithOptionKey)
        onOpenWithOptionKey();
}

void StatusMenuController::menuDidClose(kit::Menu&)
{
    StatusItemInfoProvider::sharedInstance()->setStatusItemHighlighted(false);
    updateStatusItemProperties();
}

bool StatusMenuController::validateMenuItem(kit::MenuItem& item)
{
    using Validation = bool (StatusMenuController::*)(kit::MenuItem&);
    static std::unordered_map<kit::Selector, Validation> const validations {
        { TrackerActions::kToggleAutomaticLaunch, &StatusMenuController::validateAutomaticLaunchItem },
        { TrackerActions::kToggleAskAfterIdle, &StatusMenuController::validateAskAfterIdleItem },
        { TrackerActions::kToggleTracking, &StatusMenuController::validateToggleTrackingItem },
        { TrackerActions::kPauseTrackingForContainer, &StatusMenuController::validatePauseContainerItem },
        { TrackerActions::kTotalTimeSpentToday, &StatusMenuController::validateInformationItem },
        { TrackerActions::kShowCurrentTaskInfo, &StatusMenuController::validateInformationItem },
        { TrackerActions::kSyncStatus, &StatusMenuController::validateSyncStatusItem },
        { TrackerActions::kEditRunningOrLatestTask, &StatusMenuController::validateEditTaskItem },
        { TrackerActions::kStartTask, &StatusMenuController::validateStartTaskItem },
        { TrackerActions::kStopTask, &StatusMenuController::validateStopTaskItem },
    };
    auto found = validations.find(item.action());
    return found == validations.end() || (this->*found->second)(item);
}

bool StatusMenuController::validateAutomaticLaunchItem(kit::MenuItem& item)
{
    item.setState(stateFor(MVStartupManager::shouldStartAtLogin()));
    return true;
}

bool StatusMenuController::validateAskAfterIdleItem(kit::MenuItem& item)
{
    auto preferences = HelperPreferences::sharedInstance();
    item.setState(stateFor(preferences->shouldAskForTaskAfterIdle()));
    return preferences->shouldSuspendTrackingUponIdle();
}

bool StatusMenuController::validateToggleTrackingItem(kit::MenuItem& item)
{
    item.setTitle(InfoLogger::sharedInstance()->shouldTrack()
            ? kit::localized("Pause until Tomorrow", "Status menu item that pauses tracking until the next day.")
            : kit::localized("Resume App Tracking", "Status menu item that resumes paused tracking."));
    return true;
}

bool StatusMenuController::validatePauseContainerItem(kit::MenuItem& item)
{
    auto fireDate = timedPauseEnd ? timedPauseEnd() : std::nullopt;
    auto now = kit::Date::now();
    if (InfoLogger::sharedInstance()->shouldTrack() || !fireDate || *fireDate <= now) {
        item.setTitle(kit::localized("Pause App Tracking for…", "Status menu item that holds the pause durations."));
        return true;
    }
    auto remaining = MVDurationToStringFormatter::shortStringForDuration(fireDate->timeIntervalSince(now), kPauseTitleComponents, kPauseTitleAlwaysShowsMinutes);
    item.setTitle(kit::localizedFormat(
        kit::localized("Paused for the next %@", "Status menu item during a timed pause; %@ is the time left."), remaining));
    return true;
}

bool StatusMenuController::validateInformationItem(kit::MenuItem& item)
{
    item.setHidden(false);
    return false;
}

bool StatusMenuController::validateSyncStatusItem(kit::MenuItem& item)
{
    if (!shouldShowSyncStatusItem()) {
        item.setHidden(true);
        return false;
    }
    if (item.title() == "Sync Status")
        item.setTitle(kit::localized("Determining Sync Status…", "Status menu line while the sync status is not known yet."));
    StatusItemInfoProvider::sharedInstance()->prepareSyncStatusMenuItem(nullptr);
    return false;
}

bool StatusMenuController::validateEditTaskItem(kit::MenuItem& item)
{
    if (auto manager = runningTimerManager())
        manager->updateEditRunningOrLatestTaskMenuItem(item);
    return taskButtonsEnabled();
}

bool StatusMenuController::validateStartTaskItem(kit::MenuItem& item)
{
    if (hasRunningTimer()) {
        item.setTitle(kit::localized("Switch Timer…", "Status menu item that starts another timer while one runs."));
        clearKeyEquivalent(item);
    } else {
        item.setTitle(kit::localized("Start Timer…", "Status menu item that starts a timer."));
        setStartTaskKeyEquivalent(item);
    }
    item.setHidden(false);
    return taskButtonsEnabled();
}

bool StatusMenuController::validateStopTaskItem(kit::MenuItem& item)
{
    bool running = hasRunningTimer();
    if (running)
        setStartTaskKeyEquivalent(item);
    else
        clearKeyEquivalent(item);
    item.setHidden(!running);
    return taskButtonsEnabled();
}
