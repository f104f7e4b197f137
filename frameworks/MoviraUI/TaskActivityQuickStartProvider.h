#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Date.h"
#include "kit/ui/Object.h"

class DatabaseReader;

namespace kit {
class Menu;
}

// One-click timers in the status menu: the titles and projects of the latest time entries,
// each a menu item that starts a timer with them. The items are put in each time the menu
// opens, after the start-timer item, in place of the ones put in before. Main thread.
class TaskActivityQuickStartProvider : public kit::Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr std::size_t kMaximumItems = 5;
    static constexpr double kLookBackDays = 14;
    // The tag that marks the items this provider put into a menu.
    static constexpr long kQuickStartItemTag = 0x51535441;
    static constexpr auto kStartQuickStartAction = "startQuickStartTaskActivity:";
    // The status menu's start-timer item, which the quick starts follow.
    static constexpr auto kStartTaskAction = "startTask:";

    struct QuickStart {
        std::optional<std::string> title;
        std::optional<std::int64_t> projectID;
        // What the menu shows: the title, the project's title, or both.
        std::string menuTitle;
        bool operator==(QuickStart const&) const = default;
    };

    static std::shared_ptr<TaskActivityQuickStartProvider> const& sharedInstance();
    explicit TaskActivityQuickStartProvider(Private);

    // The distinct title and project pairs of the entries of the last kLookBackDays before
    // `now`, newest first, without the running timer's; at most kMaximumItems.
    std::vector<QuickStart> quickStarts(DatabaseReader const& db, kit::Date now,
        std::optional<std::int64_t> runningTaskActivityID = std::nullopt) const;

    void insertQuickStartMenuItemsInto(kit::Menu& menu);
    // Starts a timer with the title and project through the tracker's running-timer manager.
    bool startQuickStart(QuickStart const& quickStart);
};
