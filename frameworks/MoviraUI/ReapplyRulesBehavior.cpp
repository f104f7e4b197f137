#include "frameworks/MoviraUI/ReapplyRulesBehavior.h"

#include <algorithm>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/rx/MainScheduler.h"

namespace {

// What two triggers ask for together: every rule when either asks for every rule.
ReapplyRulesBehavior::Trigger joined(ReapplyRulesBehavior::Trigger const& a, ReapplyRulesBehavior::Trigger const& b)
{
    if (!a || !b)
        return std::nullopt;
    auto projects = *a;
    projects.insert(b->begin(), b->end());
    return projects;
}

}

std::shared_ptr<ReapplyRulesBehavior> ReapplyRulesBehavior::create(std::shared_ptr<PotentiallyMutableDatabase> db,
    kit::rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivitiesByTime, ReapplicationTarget applyOn)
{
    auto behavior = std::make_shared<ReapplyRulesBehavior>(Private(), std::move(db), std::move(applyOn));
    behavior->bind(std::move(filteredAppActivitiesByTime));
    return behavior;
}

ReapplyRulesBehavior::ReapplyRulesBehavior(Private, std::shared_ptr<PotentiallyMutableDatabase> db, ReapplicationTarget applyOn)
    : m_db(std::move(db))
    , m_target(std::move(applyOn))
{
}

void ReapplyRulesBehavior::bind(kit::rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivitiesByTime)
{
    std::weak_ptr<ReapplyRulesBehavior> weak = weak_from_this();
    filteredAppActivitiesByTime.observeOn(kit::rx::MainScheduler::instance())
        .subscribe([weak](FilteredTimelineHolder<AppActivityWithStrings> const& holder) {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_span.reset();
            auto const& presented = holder.presentedTimeline();
            if (!presented || presented->empty())
                return;
            auto const& activities = presented->activities();
            auto end = activities.front().activity.end;
            for (auto const& activity : activities)
                end = std::max(end, activity.activity.end);
            self->m_span = std::make_pair(activities.front().activity.start, end);
        })
        .disposedBy(m_disposeBag);
    m_trigger.asObservable()
        .subscribe([weak](Trigger const& trigger) {
            if (auto self = weak.lock())
                self->received(trigger);
        })
        .disposedBy(m_disposeBag);
}

void ReapplyRulesBehavior::received(Trigger const& trigger)
{
    if (!m_running) {
        run(trigger);
        return;
    }
    m_pending = m_pending ? joined(*m_pending, trigger) : trigger;
}

void ReapplyRulesBehavior::run(Trigger const& trigger)
{
    m_running = true;
    std::weak_ptr<ReapplyRulesBehavior> weak = weak_from_this();
    m_target.queue->addOperation([weak, db = m_db, trigger, span = m_span] {
        std::optional<RuleSet::ReapplyResult> result;
        if (!span) {
            result = RuleSet::ReapplyResult {};
        } else {
            RuleSet::ReapplyResult applied;
            // Inclusive of an activity without length at the span's end.
            auto range = std::make_pair(span->first, span->second.addingTimeInterval(0.001));
            if (db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& mutator) -> kit::Status {
                    auto rules = RuleSet::load(mutator);
                    if (!rules)
                        return rules.error();
                    auto reapplied = rules->reapply(mutator, trigger, range);
                    if (!reapplied)
                        return reapplied.error();
                    applied = *reapplied;
                    return {};
                }))
                result = applied;
        }
        kit::MainQueue::async([weak, result] {
            if (auto self = weak.lock())
                self->finished(result);
        });
    });
}

void ReapplyRulesBehavior::finished(std::optional<RuleSet::ReapplyResult> result)
{
    m_running = false;
    m_finished.accept(result);
    if (!m_pending)
        return;
    auto next = *m_pending;
    m_pending.reset();
    run(next);
}
