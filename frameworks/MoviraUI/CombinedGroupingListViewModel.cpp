#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"

#include <algorithm>

#include "kit/foundation/Localization.h"

namespace {

bool contains(GroupingListElement::Elements const& elements, GroupingListElement const& element)
{
    return std::any_of(elements.begin(), elements.end(), [&](auto const& e) { return e->persistentKey() == element.persistentKey(); });
}

}

std::shared_ptr<CombinedGroupingListViewModel> CombinedGroupingListViewModel::make()
{
    return std::make_shared<CombinedGroupingListViewModel>(Private {});
}

CombinedGroupingListViewModel::CombinedGroupingListViewModel(Private)
    : m_allActivities(std::make_shared<VirtualGroupingListElement>(
        VirtualGroupingListElement::RepresentedGroup { VirtualGroupingListElement::RepresentedGroup::Kind::allActivities, {} }, std::nullopt,
        kit::localized("All Activities", "Title of the row that shows every activity.")))
{
    setParts({});
}

void CombinedGroupingListViewModel::bindParts(rx::Observable<Parts> parts)
{
    parts.observeOn(rx::MainScheduler::instance())
        .subscribe([weak = weak_from_this()](Parts const& value) {
            if (auto self = weak.lock())
                self->setParts(value);
        })
        .disposedBy(m_disposeBag);
}

void CombinedGroupingListViewModel::setParts(Parts parts)
{
    m_parts = std::move(parts);
    m_headers = { m_allActivities };
    m_byKey.clear();
    m_byKey[m_allActivities->persistentKey()] = { m_allActivities, m_parts.size() };
    m_partsBag = rx::DisposeBag();
    for (std::size_t index = 0; index < m_parts.size(); ++index) {
        for (auto const& header : m_parts[index]->headerElements()) {
            m_headers.push_back(header);
            for (auto const& element : displayableChildrenSubtree(header))
                m_byKey.try_emplace(element->persistentKey(), element, index);
        }
        m_parts[index]->reloadSignal().subscribe([weak = weak_from_this()](rx::Unit) {
            if (auto self = weak.lock())
                self->m_reload.accept(rx::Unit {});
        }).disposedBy(m_partsBag);
    }
    // The selection moves to the new elements; rows that went away leave it.
    Elements kept;
    for (auto const& element : m_selection.value()) {
        if (auto now = current(element))
            kept.push_back(now);
    }
    m_selection.accept(kept);
    m_reload.accept(rx::Unit {});
}

GroupingListElement::Elements CombinedGroupingListViewModel::displayedChildren(GroupingListElement const& element) const
{
    return m_displaysArchived ? element.children() : element.childrenExcludingArchived();
}

void CombinedGroupingListViewModel::setDisplaysArchivedElements(bool displays)
{
    if (m_displaysArchived == displays)
        return;
    m_displaysArchived = displays;
    m_reload.accept(rx::Unit {});
}

std::shared_ptr<GroupingListElement> CombinedGroupingListViewModel::current(std::shared_ptr<GroupingListElement> const& element) const
{
    if (!element)
        return nullptr;
    auto found = m_byKey.find(element->persistentKey());
    return found == m_byKey.end() ? nullptr : found->second.first;
}

GroupingListElement::Elements CombinedGroupingListViewModel::selectedItems(Elements const& proposedItems,
    bool alsoIncludeChildrenOfAnyNewlySelectedItems) const
{
    Elements proposed;
    for (auto const& item : proposedItems) {
        auto element = current(item);
        if (element && !isHeaderElement(*element) && !contains(proposed, *element))
            proposed.push_back(element);
    }
    auto const selection = m_selection.value();
    bool allProposed = contains(proposed, *m_allActivities);
    bool allSelected = contains(selection, *m_allActivities);
    if (proposed.empty() || (allProposed && !allSelected))
        return { m_allActivities };
    // Adding rows to the all-activities row means those rows instead.
    std::erase_if(proposed, [&](auto const& element) { return element == m_allActivities; });
    if (!alsoIncludeChildrenOfAnyNewlySelectedItems)
        return proposed;
    Elements withChildren;
    for (auto const& element : proposed) {
        auto rows = contains(selection, *element) ? Elements { element } : displayableChildrenSubtree(element);
        for (auto const& row : rows) {
            if (!contains(withChildren, *row))
                withChildren.push_back(row);
        }
    }
    return withChildren;
}

void CombinedGroupingListViewModel::selectionDidChange(Elements const& elements)
{
    Elements selection;
    for (auto const& element : elements) {
        if (auto now = current(element); now && !contains(selection, *now))
            selection.push_back(now);
    }
    m_selection.accept(selection);
}

rx::Observable<GroupingListElement::Elements> CombinedGroupingListViewModel::selectedElements() const
{
    return m_selection.asObservable().observeOn(rx::MainScheduler::instance());
}

std::optional<ActivityPredicate> CombinedGroupingListViewModel::predicateForSelection(Elements const& elements)
{
    std::vector<ActivityPredicate> operands;
    for (auto const& element : elements) {
        if (element->persistentKey() == "allActivities")
            return std::nullopt;
        if (auto predicate = element->selectionPredicate())
            operands.push_back(*predicate);
    }
    if (elements.empty())
        return std::nullopt;
    // Selected rows that pick nothing by themselves (a group row) let nothing through.
    return operands.size() == 1 ? operands.front() : ActivityPredicate::anyOf(std::move(operands));
}

rx::Observable<std::optional<ActivityPredicate>> CombinedGroupingListViewModel::selectionPredicate() const
{
    return selectedElements().map(&CombinedGroupingListViewModel::predicateForSelection);
}

std::shared_ptr<GroupingListViewModel> CombinedGroupingListViewModel::partOwning(GroupingListElement const& element) const
{
    auto found = m_byKey.find(element.persistentKey());
    if (found == m_byKey.end() || found->second.second >= m_parts.size())
        return nullptr;
    return m_parts[found->second.second];
}

std::optional<std::string> CombinedGroupingListViewModel::badgeValue(GroupingListElement const& element, bool includeSubelements) const
{
    auto part = partOwning(element);
    return part ? part->badgeValue(element, includeSubelements) : std::nullopt;
}

bool CombinedGroupingListViewModel::permissionAvailable(TeamMembership::Permission permission, GroupingListElement const& element) const
{
    auto part = partOwning(element);
    return part && part->permissionAvailable(permission, element);
}

std::optional<kit::Value> CombinedGroupingListViewModel::persistentObject(GroupingListElement const& element) const
{
    return kit::Value(element.persistentKey());
}

std::shared_ptr<GroupingListElement> CombinedGroupingListViewModel::item(kit::Value const& persistentObject) const
{
    auto key = persistentObject.asText();
    if (!key)
        return nullptr;
    auto found = m_byKey.find(*key);
    return found == m_byKey.end() ? nullptr : found->second.first;
}

bool CombinedGroupingListViewModel::writeItems(Elements const& items, kit::Pasteboard& pasteboard) const
{
    return GroupingListViewModel::writeItems(items, pasteboard);
}

kit::DragOperation CombinedGroupingListViewModel::validateDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
    std::shared_ptr<GroupingListElement> const& proposedItem, long proposedChildIndex) const
{
    auto target = current(proposedItem);
    auto part = target ? partOwning(*target) : nullptr;
    return part ? part->validateDrop(pasteboard, operationMask, target, proposedChildIndex) : kit::DragOperation::None;
}

GroupingListDropResult CombinedGroupingListViewModel::acceptDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
    std::shared_ptr<GroupingListElement> const& item, long childIndex)
{
    auto target = current(item);
    auto part = target ? partOwning(*target) : nullptr;
    return part ? part->acceptDrop(pasteboard, operationMask, target, childIndex) : GroupingListDropResult {};
}
