#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/RuleSet.h"
#include "frameworks/MoviraUI/FilteredTimelineHolder.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Observable.h"
#include "kit/rx/PublishRelay.h"

class PotentiallyMutableDatabase;

namespace kit {
class ViewController;
}

// Reapplies the projects' rules to the activities the lists show when asked: each value sent
// into the trigger (none for every rule, or the identifiers of the projects whose rules to
// reapply) runs the database's reapplication over the span of the shown activities, in one
// mutation on the target's queue. A trigger that arrives while a run goes on queues one more run
// (joining what every such trigger asked for), not one run per trigger. Owned by the main
// window's content; triggered on the main thread.
class ReapplyRulesBehavior : public std::enable_shared_from_this<ReapplyRulesBehavior> {
    struct Private {
        explicit Private() = default;
    };

public:
    // Where the work runs, and the view controller the lists belong to.
    struct ReapplicationTarget {
        std::shared_ptr<kit::OperationQueue> queue;
        std::weak_ptr<kit::ViewController> hostingViewController {};
    };
    using Trigger = std::optional<std::set<std::int64_t>>;

    static std::shared_ptr<ReapplyRulesBehavior> create(std::shared_ptr<PotentiallyMutableDatabase> db,
        kit::rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivitiesByTime, ReapplicationTarget applyOn);
    ReapplyRulesBehavior(Private, std::shared_ptr<PotentiallyMutableDatabase> db, ReapplicationTarget applyOn);

    kit::rx::PublishRelay<Trigger> const& trigger() const { return m_trigger; }
    // After each run, on the main thread, what it changed (none when it failed; the failure has
    // been presented).
    kit::rx::Observable<std::optional<RuleSet::ReapplyResult>> reapplicationFinished() const { return m_finished.asObservable(); }
    bool isRunning() const { return m_running; }

private:
    void bind(kit::rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivitiesByTime);
    void received(Trigger const& trigger);
    void run(Trigger const& trigger);
    void finished(std::optional<RuleSet::ReapplyResult> result);

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    ReapplicationTarget m_target;
    // The span of the shown activities; none while nothing is shown.
    std::optional<std::pair<kit::Date, kit::Date>> m_span;
    bool m_running = false;
    std::optional<Trigger> m_pending;
    kit::rx::PublishRelay<Trigger> m_trigger;
    kit::rx::PublishRelay<std::optional<RuleSet::ReapplyResult>> m_finished;
    kit::DisposeBag m_disposeBag;
};
