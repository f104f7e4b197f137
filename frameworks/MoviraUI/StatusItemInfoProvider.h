#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Image.h"

class StatusItemPresenter;
class SyncManager;

namespace kit {
class MenuItem;
class StatusItem;
class Timer;
}

// What the tracker's status item and the information lines of its menu show: the running
// timer's time (in the project's colour when the user wants that) or just the icon, today's
// productivity score, the running timer's title, and the sync status. It reads the shared
// database wrapper and its running-timer manager, and asks its presenter (the tracker's
// application delegate, held weakly) to redraw when the timer changes, when a sync ends and
// once a minute while a timer runs. Main thread, except dispatchStatusUpdateRequest.
class StatusItemInfoProvider : public std::enable_shared_from_this<StatusItemInfoProvider> {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kIdleImageName = "clock";
    static constexpr auto kRunningImageName = "timer";

    static std::shared_ptr<StatusItemInfoProvider> const& sharedInstance();
    static void resetSharedInstanceForTesting();
    explicit StatusItemInfoProvider(Private) { }
    ~StatusItemInfoProvider();

    std::shared_ptr<StatusItemPresenter> presenter() const { return m_presenter.lock(); }
    void setPresenter(std::weak_ptr<StatusItemPresenter> presenter);

    // What the status item and the two lines show at `now`.
    struct Status {
        std::string statusItemTitle;
        // The project's colour ("#RRGGBB") for the title, when colouring is on and the timer
        // has a coloured project.
        std::optional<std::string> statusItemTitleColor;
        kit::Image statusItemImage;
        std::string productivityScoreTitle;
        std::string taskInfoTitle;
        bool operator==(Status const&) const = default;
    };
    Status currentStatus(kit::Date now) const;

    // Writes the current status into the status item and the two menu lines (each may be
    // missing), and plans the next redraw while a timer runs.
    void updateStatusItem(std::shared_ptr<kit::StatusItem> const& statusItem,
        std::shared_ptr<kit::MenuItem> const& productivityScoreMenuItem, std::shared_ptr<kit::MenuItem> const& taskInfoMenuItem);
    // Asks the presenter to redraw soon, on the main thread; requests that come before it has
    // redrawn are answered by the same redraw. The completion (optional) runs after it.
    void dispatchStatusUpdateRequest(std::function<void()> completion = {});
    // While the status menu is open the title is drawn in the menu's own colour.
    void setStatusItemHighlighted(bool highlighted);
    bool isStatusItemHighlighted() const { return m_highlighted; }
    // Puts the sync status into the item (when given) and hands it to the presenter's sync line.
    void prepareSyncStatusMenuItem(std::shared_ptr<kit::MenuItem> const& item);
    std::string syncStatusTitle() const;

    // The sync states a description is made for.
    enum class SyncState { notLoggedIn, accessExpired, syncing, failed, upToDate };
    enum class LastSuccessfulSync { omitted, included };
    // The sync status as a sentence for the Account pane: of `state`, or, with none, of the
    // account and the sync manager as they are now (read on a global queue, since the account
    // reads its file). With the last successful sync included, its date and time follow on a
    // line of their own. Calls back once, on the main thread; none when no account is signed
    // in or the program has no database.
    void getSyncStatusDescription(std::optional<SyncState> state, LastSuccessfulSync lastSuccessfulSync,
        std::function<void(std::optional<std::string>)> completion);
    // The same, made at once from the manager (none: the program has no database).
    static std::optional<std::string> syncStatusDescription(std::shared_ptr<SyncManager> const& syncManager,
        std::optional<SyncState> state, LastSuccessfulSync lastSuccessfulSync);

    // Today's productivity from -1 to 1: the time of the activities that belong to a project,
    // weighted by the projects' scores; none when no time belongs to a project.
    static std::optional<double> productivityScore(std::vector<AppActivity> const& activities,
        std::map<std::int64_t, double> const& projectScores);

private:
    void observeChanges();
    void scheduleNextRedraw(kit::Date now);

    std::weak_ptr<StatusItemPresenter> m_presenter;
    bool m_highlighted = false;
    std::mutex m_mutex;
    bool m_updatePending = false;
    std::vector<std::function<void()>> m_completions;
    std::shared_ptr<kit::Timer> m_redrawTimer;
    kit::DisposeBag m_disposeBag;
};
