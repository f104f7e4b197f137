#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraUI/InfoLoggerPresenter.h"
#include "frameworks/MoviraUI/StatusItemPresenter.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/ui/Menu.h"
#include "kit/ui/UserInterfaceValidation.h"

class OngoingTaskActivityManager;

namespace kit {
class MenuItem;
class StatusItem;
}

// The tracker's status item and its menu: creates the status item for the nib's menu, keeps
// its look in step with the tracking loop and the status-item text provider (it presents for
// both), is the menu's delegate and decides what each item shows and whether it is enabled.
// The application delegate owns it, answers the menu's actions and forwards to it what the
// system asks of the delegate about the status item. Main thread.
class StatusMenuController final : public kit::Object,
                                   public kit::MenuDelegate,
                                   public kit::MenuItemValidation,
                                   public InfoLoggerPresenter,
                                   public StatusItemPresenter {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kDontObserveStatusItemEffectiveAppearanceKey = "MVHelperAppDelegate_dontObserveStatusItemEffectiveAppearance";
    static constexpr auto kMaxStatusItemWidthKey = "MVHelperAppDelegate_maxStatusItemWidth";
    static constexpr auto kShouldShowSyncStatusItemKey = "MVHelperAppDelegate_shouldShowSyncStatusItem";
    static constexpr auto kUserInteractionEvent = "Parvex.UserInteraction";
    static constexpr auto kMenuWillOpenEvent = "Parvex.UserInteraction.menuWillOpen";
    static constexpr double kDefaultMaxStatusItemWidth = 200.0;
    static constexpr double kAppearanceChangeThrottle = 10.0;

    static std::shared_ptr<StatusMenuController> create();
    explicit StatusMenuController(Private) { }

    // The running timer that the menu's timer items act on: the shared database's; none without one.
    static std::shared_ptr<OngoingTaskActivityManager> runningTimerManager();
    static bool hasRunningTimer();

    // The nib's menu and its information lines.
    std::shared_ptr<kit::Menu> const& statusMenu() const { return m_statusMenu; }
    void setStatusMenu(std::shared_ptr<kit::Menu> menu) { m_statusMenu = std::move(menu); }
    std::shared_ptr<kit::MenuItem> const& productivityScoreMenuItem() const { return m_productivityScoreMenuItem; }
    void setProductivityScoreMenuItem(std::shared_ptr<kit::MenuItem> item) { m_productivityScoreMenuItem = std::move(item); }
    std::shared_ptr<kit::MenuItem> const& syncStatusMenuItem() const { return m_syncStatusMenuItem; }
    void setSyncStatusMenuItem(std::shared_ptr<kit::MenuItem> item) { m_syncStatusMenuItem = std::move(item); }
    std::shared_ptr<kit::MenuItem> const& taskStatusMenuItem() const { return m_taskStatusMenuItem; }
    void setTaskStatusMenuItem(std::shared_ptr<kit::MenuItem> item) { m_taskStatusMenuItem = std::move(item); }

    std::shared_ptr<kit::StatusItem> const& statusItem() const { return m_statusItem; }
    std::optional<kit::Date> lastEffectiveAppearanceChangeDispatched() const { return m_lastEffectiveAppearanceChangeDispatched; }

    // When the delegate's timed pause ends; none while there is none. The pause item's title shows it.
    std::function<std::optional<kit::Date>()> timedPauseEnd;
    // The menu opens with the Option key held.
    std::function<void()> onOpenWithOptionKey;

    // Creates the status item for the menu: variable length, autosave name, width limit,
    // right-aligned text truncated in the middle.
    void setUpStatusItem();
    // Follows the status button's appearance (unless a setting says not to) and the active space.
    void observeStatusItem();
    // The quit flow takes the status item away first.
    void removeStatusItem();

    // InfoLoggerPresenter and StatusItemPresenter
    void updateStatusItemTransparency() override;
    void updateStatusItemProperties() override;
    void updateSyncStatusItemWithTitle(std::optional<std::string> const& title) override;
    void updateStatusItemVisibility();
    static bool shouldShowSyncStatusItem();
    void activeSpaceChanged();
    // The status button's effective appearance changed (throttled to one status update a 10 s).
    void statusItemEffectiveAppearanceChanged();

    // kit::MenuDelegate and kit::MenuItemValidation
    void menuWillOpen(kit::Menu& menu) override;
    void menuDidClose(kit::Menu& menu) override;
    bool validateMenuItem(kit::MenuItem& item) override;

private:
    // What each item shows and whether it is enabled, by its action.
    bool validateAutomaticLaunchItem(kit::MenuItem& item);
    bool validateAskAfterIdleItem(kit::MenuItem& item);
    bool validateToggleTrackingItem(kit::MenuItem& item);
    bool validatePauseContainerItem(kit::MenuItem& item);
    bool validateInformationItem(kit::MenuItem& item);
    bool validateSyncStatusItem(kit::MenuItem& item);
    bool validateEditTaskItem(kit::MenuItem& item);
    bool validateStartTaskItem(kit::MenuItem& item);
    bool validateStopTaskItem(kit::MenuItem& item);

    std::shared_ptr<kit::Menu> m_statusMenu;
    std::shared_ptr<kit::StatusItem> m_statusItem;
    std::shared_ptr<kit::MenuItem> m_productivityScoreMenuItem;
    std::shared_ptr<kit::MenuItem> m_syncStatusMenuItem;
    std::shared_ptr<kit::MenuItem> m_taskStatusMenuItem;
    std::optional<kit::Date> m_lastEffectiveAppearanceChangeDispatched;

    kit::DisposeBag m_disposeBag;
};
