#include "frameworks/MoviraUI/FilterGroupingListViewModel.h"

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/DurationFormatter.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/ActivityHolder.h"
#include "kit/foundation/Localization.h"

std::shared_ptr<FilterGroupingListViewModel> FilterGroupingListViewModel::make(std::shared_ptr<PotentiallyMutableDatabase> db,
    std::shared_ptr<FiltersHolder const> filters, rx::Observable<TimelineHolder<AppActivityWithStrings>> normalAppActivities,
    rx::Observable<bool> filterListVisible, std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks)
{
    auto model = std::make_shared<FilterGroupingListViewModel>(Private {}, std::move(db), std::move(filters));
    std::weak_ptr<FilterGroupingListViewModel> weak = model;
    model->m_rebuilder = BackgroundRebuilder::makeFor(model, &FilterGroupingListViewModel::makeBadges);
    model->m_rebuilder->setQueue(std::move(queueForLongRunningTasks));
    normalAppActivities.observeOn(rx::MainScheduler::instance())
        .subscribe([weak](TimelineHolder<AppActivityWithStrings> const& activities) {
            if (auto self = weak.lock()) {
                self->m_activities = activities;
                self->m_rebuilder->setNeedsRebuild();
            }
        })
        .disposedBy(model->m_disposeBag);
    filterListVisible.distinctUntilChanged()
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weak](bool visible) {
            if (auto self = weak.lock())
                self->m_rebuilder->setActive(visible);
        })
        .disposedBy(model->m_disposeBag);
    return model;
}

FilterGroupingListViewModel::FilterGroupingListViewModel(Private, std::shared_ptr<PotentiallyMutableDatabase> db,
    std::shared_ptr<FiltersHolder const> filters)
    : m_db(std::move(db))
    , m_filters(std::move(filters))
{
    using Group = VirtualGroupingListElement::RepresentedGroup;
    auto header = std::make_shared<VirtualGroupingListElement>(Group { Group::Kind::filters, {} }, std::nullopt,
        kit::localized("Filters", "Header of the list of filters."));
    Elements children;
    if (m_filters) {
        for (auto const& filter : m_filters->items())
            children.push_back(std::make_shared<FilterGroupingListElement>(FilterWrapper { filter }));
    }
    header->setChildren(std::move(children));
    m_headers = { header };
}

std::vector<std::string> FilterGroupingListViewModel::supportedDragTypes()
{
    return { kActivitiesPasteboardType, kGroupingListElementsPasteboardType };
}

std::optional<BackgroundRebuilder::Work> FilterGroupingListViewModel::makeBadges()
{
    if (!m_activities)
        return std::nullopt;
    std::vector<std::pair<std::int64_t, ActivityPredicate>> rules;
    for (auto const& child : m_headers.front()->children()) {
        if (auto predicate = child->selectionPredicate(); predicate && child->identifier())
            rules.emplace_back(*child->identifier(), *predicate);
    }
    return [weak = weak_from_this(), rules = std::move(rules), activities = *m_activities](kit::Operation const& operation) -> std::function<void()> {
        std::map<std::int64_t, double> durations;
        for (auto const& [id, rule] : rules) {
            auto evaluator = rule.evaluator();
            double seconds = 0;
            std::size_t count = 0;
            for (auto const& activity : activities.activities()) {
                if (++count % 4096 == 0 && operation.isCancelled())
                    return {};
                if (evaluator.matches(activity))
                    seconds += activity.activity.duration();
            }
            durations[id] = seconds;
        }
        return [weak, durations = std::move(durations)] {
            if (auto self = weak.lock()) {
                self->m_durations = durations;
                self->m_reload.accept(rx::Unit {});
            }
        };
    };
}

std::optional<std::string> FilterGroupingListViewModel::badgeValue(GroupingListElement const& element, bool) const
{
    auto id = element.filterWrapper() ? element.identifier() : std::nullopt;
    if (!id)
        return std::nullopt;
    auto found = m_durations.find(*id);
    if (found == m_durations.end() || found->second <= 0)
        return std::nullopt;
    return DurationFormatter::abbreviated.format(found->second);
}

std::optional<std::int64_t> FilterGroupingListViewModel::droppedFilter(kit::Pasteboard const& pasteboard) const
{
    auto keys = GroupingListViewModel::readElementKeys(pasteboard);
    if (keys.size() != 1 || !keys.front().starts_with("filter:"))
        return std::nullopt;
    auto id = std::strtoll(keys.front().c_str() + 7, nullptr, 10);
    if (!m_filters || !m_filters->find(id))
        return std::nullopt;
    return id;
}

kit::DragOperation FilterGroupingListViewModel::validateDrop(kit::Pasteboard const& pasteboard, kit::DragOperation,
    std::shared_ptr<GroupingListElement> const& proposedItem, long proposedChildIndex) const
{
    if (!proposedItem)
        return kit::DragOperation::None;
    if (auto activities = readPasteboardActivities(pasteboard)) {
        bool ontoFilter = proposedChildIndex == -1 && proposedItem->filterWrapper() && proposedItem->isEditable();
        return ontoFilter && !activities->predicates.empty() ? kit::DragOperation::Copy : kit::DragOperation::None;
    }
    bool betweenFilters = proposedChildIndex >= 0 && isHeaderElement(*proposedItem);
    return betweenFilters && droppedFilter(pasteboard) ? kit::DragOperation::Move : kit::DragOperation::None;
}

GroupingListDropResult FilterGroupingListViewModel::acceptDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
    std::shared_ptr<GroupingListElement> const& item, long childIndex)
{
    GroupingListDropResult result;
    if (!m_db || validateDrop(pasteboard, operationMask, item, childIndex) == kit::DragOperation::None)
        return result;
    auto file = std::string_view(__FILE__);
    if (auto activities = readPasteboardActivities(pasteboard)) {
        auto filter = item->filterWrapper()->backingEntity;
        result.dropResult = m_db->mutateOrPresentError(file, __LINE__, [&](DatabaseMutator& mutator) -> kit::Status {
            auto widened = GroupingListViewModel::widenedRule(filter->predicate, activities->predicates);
            if (!widened)
                return widened.error();
            return mutator.setFilterPredicate(filter->id, *widened);
        });
        if (result.dropResult)
            result.dropTypes.insert(GroupingListDropType::predicate());
        return result;
    }
    auto id = *droppedFilter(pasteboard);
    result.dropResult = m_db->mutateOrPresentError(file, __LINE__,
        [&](DatabaseMutator& mutator) { return mutator.moveFilter(id, static_cast<std::size_t>(childIndex)); });
    if (result.dropResult)
        result.dropTypes.insert(GroupingListDropType::otherElement());
    return result;
}
