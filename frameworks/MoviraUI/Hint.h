#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "kit/foundation/Geometry.h"

namespace kit {
class Popover;
class View;
}

// A tip told to the user once, when something happens that the user would otherwise not
// notice. The tracker tells its hints as user notifications (enqueueForNotification; shown
// hints remembered in the tracker's settings under kShownHintsKey). The main program shows its
// hints in a popover next to a view (enqueue; shown hints remembered in the main program's
// settings under kShownViewHintsKey). Enqueueing is cheap and may happen on any thread, on
// every tick: a hint that was shown (or is on its way) is not queued again.
class Hint {
public:
    static constexpr auto kShownHintsKey = "Hint_shownHints";
    static constexpr auto kShownViewHintsKey = "Hint_shownViewHints";
    // Hints wait this long, so that one found during start-up does not interrupt it.
    static constexpr double kDeliveryDelay = 2.0;
    // A hint whose view is not to be seen yet is asked for it again this much later.
    static constexpr double kRetryInterval = 5.0;

    // Whether the hint is told once per user, or each time (a warning about what just happened).
    enum class Recurrence { once, everyTime };

    // Where a view hint points: a rectangle in a view's own coordinates.
    struct Anchor {
        std::shared_ptr<kit::View> view;
        kit::Rect rect;
    };
    // Called on the main thread when the hint is about to show; none while there is nothing to
    // point at, which keeps the hint queued.
    using ViewGetter = std::function<std::optional<Anchor>()>;

    static Hint const& advancedAccessibilityTrackingEnabled();
    // The main program's hints.
    static Hint const& clickTaskSuggestions();
    static Hint const& dragElementOntoProject();
    static Hint const& optionDragElementOntoProject();
    // Warns that dragged activities lie inside time entries, which keep their own project;
    // none for no entries.
    static std::optional<Hint> makeDraggedAppActivityIsAssociatedWithTaskWarning(
        std::vector<TaskActivity> const& associatedTaskActivities);

    Hint(std::string identifier, std::string title, std::string body, Recurrence recurrence = Recurrence::once);

    std::string const& identifier() const { return m_identifier; }
    std::string const& title() const { return m_title; }
    std::string const& body() const { return m_body; }
    Recurrence recurrence() const { return m_recurrence; }

    void enqueueForNotification() const;
    bool hasBeenShown() const;

    // Queues the hint to show next to what the getter names; any thread.
    void enqueue(ViewGetter viewGetter) const;
    // Queues the hint next to `rect` of `view`, for as long as the view lives.
    void enqueue(kit::Rect rect, std::shared_ptr<kit::View> const& view) const;
    bool hasBeenShownNextToView() const;
    // The popover of the view hint on screen, if any.
    static std::shared_ptr<kit::Popover> shownPopover();

    // Shows the first queued view hint that has something to point at; the queue runs this by
    // itself after kDeliveryDelay, and again every kRetryInterval while hints wait. Main thread.
    static void showQueuedViewHints();

    // Forgets the hints that are on their way (the shown ones stay in the settings).
    static void resetForTesting();

private:
    void deliver() const;
    void showNextTo(Anchor const& anchor) const;

    std::string m_identifier;
    std::string m_title;
    std::string m_body;
    Recurrence m_recurrence = Recurrence::once;
};

// Counters of what the user did, by which the main program decides whether a hint is still
// useful (a user who drops with Option needs no tip about it). Kept in the main program's
// settings; main thread.
class HintCriteria {
public:
    static constexpr auto kNumberOfDropsOntoGroupingItemKey = "HintCriteria_numberOfDropsOntoGroupingItem";
    static constexpr auto kNumberOfOptionDropsOntoGroupingItemKey = "HintCriteria_numberOfOptionDropsOntoGroupingItem";

    static long long numberOfDropsOntoGroupingItem();
    static void setNumberOfDropsOntoGroupingItem(long long count);
    static long long numberOfOptionDropsOntoGroupingItem();
    static void setNumberOfOptionDropsOntoGroupingItem(long long count);
};
