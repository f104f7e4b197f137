#include "frameworks/MoviraUI/Hint.h"

#include <algorithm>
#include <mutex>

#include "frameworks/MoviraDatabase/UserNotificationCenter.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/StackedElementsViewController.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Popover.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace {

struct PendingViewHint {
    Hint hint;
    Hint::ViewGetter viewGetter;
};

struct Queue {
    std::mutex mutex;
    std::set<std::string> pending;
    // View hints in the order they were queued; at most one per identifier.
    std::vector<PendingViewHint> pendingViewHints;
    // Whether a pass over the view hints is already scheduled.
    bool viewPassScheduled = false;
    // The generation of the queue: a pass scheduled before a reset does nothing.
    int generation = 0;
};

Queue& queue()
{
    static Queue instance;
    return instance;
}

kit::Value::Array shownHints(PreferencesHolder const& preferences, char const* key)
{
    auto stored = preferences.object(key);
    auto const* array = stored.arrayPointer();
    return array ? *array : kit::Value::Array {};
}

kit::Value::Array shownHints()
{
    return shownHints(*HelperPreferences::sharedInstance(), Hint::kShownHintsKey);
}

bool contains(kit::Value::Array const& shown, std::string const& identifier)
{
    return std::find(shown.begin(), shown.end(), kit::Value(identifier)) != shown.end();
}

std::shared_ptr<kit::Popover>& shownViewHintPopover()
{
    static std::shared_ptr<kit::Popover> popover;
    return popover;
}

void schedulePass(Queue& q, double delay)
{
    if (q.viewPassScheduled)
        return;
    q.viewPassScheduled = true;
    kit::MainQueue::asyncAfter(delay, [generation = q.generation] {
        {
            auto& q = queue();
            std::lock_guard lock(q.mutex);
            if (q.generation != generation)
                return;
            q.viewPassScheduled = false;
        }
        Hint::showQueuedViewHints();
    });
}

}

Hint const& Hint::advancedAccessibilityTrackingEnabled()
{
    static Hint const hint("advancedAccessibilityTrackingEnabled",
        kit::localized("Advanced accessibility tracking is on",
            "Title of the hint shown when the tracker switched on another program's accessibility interface."),
        kit::localized("Movira asked a program to show more of its window contents, so that its documents and pages are "
                       "recorded. You can turn this off in the Tracking preferences.",
            "Text of the hint shown when the tracker switched on another program's accessibility interface."));
    return hint;
}

Hint const& Hint::clickTaskSuggestions()
{
    static Hint const hint("clickTaskSuggestions",
        kit::localized("Much of your time is in no project yet", "Title of the hint that points at the timeline's suggestions."),
        kit::localized("Select a span in the timeline to see suggested time entries for it, and create them with one click.",
            "Text of the hint that points at the timeline's suggestions."));
    return hint;
}

Hint const& Hint::dragElementOntoProject()
{
    static Hint const hint("dragElementOntoProject",
        kit::localized("Drag activities onto a project", "Title of the hint about dragging activities onto projects."),
        kit::localized("Drag an activity from the list onto a project to assign its time to that project.",
            "Text of the hint about dragging activities onto projects."));
    return hint;
}

Hint const& Hint::optionDragElementOntoProject()
{
    static Hint const hint("optionDragElementOntoProject",
        kit::localized("Hold Option to make a rule", "Title of the hint about dropping with the Option key."),
        kit::localized("Hold the Option key while you drop, and Movira makes a rule from the activity, so that future activities like it go to the project too.",
            "Text of the hint about dropping with the Option key."));
    return hint;
}

std::optional<Hint> Hint::makeDraggedAppActivityIsAssociatedWithTaskWarning(std::vector<TaskActivity> const& associatedTaskActivities)
{
    if (associatedTaskActivities.empty())
        return std::nullopt;
    std::string titles;
    for (auto const& entry : associatedTaskActivities) {
        if (!titles.empty())
            titles += ", ";
        titles += "\u201C" + entry.title.value_or(kit::localized("Untitled", "Name of a time entry without a title in a hint.")) + "\u201D";
    }
    auto body = kit::localizedFormat(kit::localized(
        "Some of the dropped activities lie inside time entries (%@). A time entry keeps its own project, so that time stays where it is.",
        "Text of the warning when dragged activities lie inside time entries; the argument lists their titles."),
        titles);
    return Hint("draggedAppActivityIsAssociatedWithTask",
        kit::localized("Time entries take precedence", "Title of the warning when dragged activities lie inside time entries."),
        std::move(body), Recurrence::everyTime);
}

Hint::Hint(std::string identifier, std::string title, std::string body, Recurrence recurrence)
    : m_identifier(std::move(identifier))
    , m_title(std::move(title))
    , m_body(std::move(body))
    , m_recurrence(recurrence)
{
}

bool Hint::hasBeenShownNextToView() const
{
    if (m_recurrence == Recurrence::everyTime)
        return false;
    return contains(shownHints(*MainAppPreferences::sharedInstance(), kShownViewHintsKey), m_identifier);
}

std::shared_ptr<kit::Popover> Hint::shownPopover()
{
    auto const& popover = shownViewHintPopover();
    return popover && popover->isShown() ? popover : nullptr;
}

void Hint::enqueue(ViewGetter viewGetter) const
{
    if (!viewGetter)
        return;
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    bool queued = std::any_of(q.pendingViewHints.begin(), q.pendingViewHints.end(),
        [&](PendingViewHint const& p) { return p.hint.identifier() == m_identifier; });
    if (queued)
        return;
    // The shown set is read under the lock, so two threads cannot both queue a hint.
    if (hasBeenShownNextToView())
        return;
    q.pendingViewHints.push_back({ *this, std::move(viewGetter) });
    schedulePass(q, kDeliveryDelay);
}

void Hint::enqueue(kit::Rect rect, std::shared_ptr<kit::View> const& view) const
{
    enqueue([weak = std::weak_ptr<kit::View>(view), rect]() -> std::optional<Anchor> {
        auto view = weak.lock();
        if (!view)
            return std::nullopt;
        return Anchor { view, rect };
    });
}

void Hint::showQueuedViewHints()
{
    // One hint on screen at a time; the others wait their turn.
    bool busy = shownPopover() != nullptr;
    std::vector<PendingViewHint> pending;
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        pending = q.pendingViewHints;
    }
    std::set<std::string> done;
    for (auto const& candidate : pending) {
        if (candidate.hint.hasBeenShownNextToView()) {
            done.insert(candidate.hint.identifier());
            continue;
        }
        if (busy)
            break;
        auto anchor = candidate.viewGetter();
        if (!anchor || !anchor->view || !anchor->view->window())
            continue;
        candidate.hint.showNextTo(*anchor);
        done.insert(candidate.hint.identifier());
        busy = true;
    }
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    std::erase_if(q.pendingViewHints, [&](PendingViewHint const& p) { return done.contains(p.hint.identifier()); });
    if (!q.pendingViewHints.empty())
        schedulePass(q, kRetryInterval);
}

void Hint::showNextTo(Anchor const& anchor) const
{
    if (m_recurrence == Recurrence::once) {
        auto preferences = MainAppPreferences::sharedInstance();
        auto shown = shownHints(*preferences, kShownViewHintsKey);
        shown.push_back(m_identifier);
        preferences->setObject(shown, kShownViewHintsKey);
    }
    auto content = std::make_shared<StackedElementsViewController>(StackedElementsViewController::Elements {
        std::make_shared<TextElement>(m_title, TextElement::Style::title, 300.0),
        std::make_shared<SpacerElement>(SpacerElement::viewSpacing()),
        std::make_shared<TextElement>(m_body, TextElement::Style::body, 300.0),
    });
    auto popover = kit::Popover::make();
    popover->setBehavior(kit::PopoverBehavior::Transient);
    popover->setContentViewController(content);
    popover->showRelativeToRect(anchor.rect, anchor.view, kit::RectEdge::MaxY);
    shownViewHintPopover() = popover;
}

long long HintCriteria::numberOfDropsOntoGroupingItem()
{
    return std::max(0LL, MainAppPreferences::sharedInstance()->getInt(kNumberOfDropsOntoGroupingItemKey).value_or(0));
}

void HintCriteria::setNumberOfDropsOntoGroupingItem(long long count)
{
    MainAppPreferences::sharedInstance()->setInt(count, kNumberOfDropsOntoGroupingItemKey);
}

long long HintCriteria::numberOfOptionDropsOntoGroupingItem()
{
    return std::max(0LL, MainAppPreferences::sharedInstance()->getInt(kNumberOfOptionDropsOntoGroupingItemKey).value_or(0));
}

void HintCriteria::setNumberOfOptionDropsOntoGroupingItem(long long count)
{
    MainAppPreferences::sharedInstance()->setInt(count, kNumberOfOptionDropsOntoGroupingItemKey);
}

bool Hint::hasBeenShown() const
{
    return contains(shownHints(), m_identifier);
}

void Hint::enqueueForNotification() const
{
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        if (q.pending.contains(m_identifier))
            return;
        if (hasBeenShown())
            return;
        q.pending.insert(m_identifier);
    }
    kit::MainQueue::asyncAfter(kDeliveryDelay, [hint = *this] { hint.deliver(); });
}

void Hint::deliver() const
{
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        if (!q.pending.erase(m_identifier))
            return;
    }
    if (hasBeenShown())
        return;
    // Remembered before it is shown: a user who refused notifications is not asked again.
    auto shown = shownHints();
    shown.push_back(m_identifier);
    HelperPreferences::sharedInstance()->setObject(shown, kShownHintsKey);

    UserNotification notification;
    notification.identifier = "Hint." + m_identifier;
    notification.title = m_title;
    notification.body = m_body;
    UserNotificationCenter::sharedInstance().withNotificationPermission([notification](bool permitted) {
        if (!permitted) {
            kit::logInfo("The hint \"{}\" was not shown: notifications are not allowed.", notification.title);
            return;
        }
        UserNotificationCenter::sharedInstance().deliver(notification, false);
    });
}

void Hint::resetForTesting()
{
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        q.pending.clear();
        q.pendingViewHints.clear();
        q.viewPassScheduled = false;
        ++q.generation;
    }
    if (auto popover = std::exchange(shownViewHintPopover(), nullptr); popover && kit::isMainThread())
        popover->close();
}
