#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraUI/ActivityPredicate.h"
#include "frameworks/MoviraUI/GroupingListViewModel.h"
#include "kit/foundation/Value.h"
#include "kit/rx/Rx.h"

// The model of one sidebar list (the project tree, or the filters): an "All Activities" row on
// top, then the headers of its parts in order. It keeps the selection: rows proposed by the
// outline are mapped to the current elements (elements are rebuilt with every change of the
// database), and the selection it reports stays on the elements that still exist. The selection
// predicate is the "or" of the selected elements' predicates, and none while nothing or the
// all-activities row is selected. Badges, permissions and drops go to the part that owns the
// element. Created by the main window; its streams deliver on the main thread.
class CombinedGroupingListViewModel : public std::enable_shared_from_this<CombinedGroupingListViewModel> {
public:
    using Elements = GroupingListElement::Elements;
    using Parts = std::vector<std::shared_ptr<GroupingListViewModel>>;

    static std::shared_ptr<CombinedGroupingListViewModel> make();

    // The parts to show; each new array replaces the parts before.
    void bindParts(rx::Observable<Parts> parts);

    std::shared_ptr<VirtualGroupingListElement> const& allActivitiesElement() const { return m_allActivities; }
    Elements const& headerElements() const { return m_headers; }
    // The children an element shows: with or without archived projects.
    Elements displayedChildren(GroupingListElement const& element) const;

    bool displaysArchivedElements() const { return m_displaysArchived; }
    void setDisplaysArchivedElements(bool displays);

    // Fires when the rows or what they show changed.
    rx::Observable<rx::Unit> reloadSignal() const { return m_reload.asObservable(); }

    // What to select for rows the user proposes: the current elements for them, without header
    // rows; the all-activities row alone when it is newly proposed, or when nothing is; with
    // `alsoIncludeChildren`, the subtrees of newly selected rows too.
    Elements selectedItems(Elements const& proposedItems, bool alsoIncludeChildrenOfAnyNewlySelectedItems) const;
    void selectionDidChange(Elements const& elements);
    Elements currentSelection() const { return m_selection.value(); }
    rx::Observable<Elements> selectedElements() const;
    rx::Observable<std::optional<ActivityPredicate>> selectionPredicate() const;
    static std::optional<ActivityPredicate> predicateForSelection(Elements const& elements);

    std::optional<std::string> badgeValue(GroupingListElement const& element, bool includeSubelements) const;
    bool permissionAvailable(TeamMembership::Permission permission, GroupingListElement const& element) const;

    std::optional<kit::Value> persistentObject(GroupingListElement const& element) const;
    std::shared_ptr<GroupingListElement> item(kit::Value const& persistentObject) const;

    bool writeItems(Elements const& items, kit::Pasteboard& pasteboard) const;
    kit::DragOperation validateDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
        std::shared_ptr<GroupingListElement> const& proposedItem, long proposedChildIndex) const;
    GroupingListDropResult acceptDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
        std::shared_ptr<GroupingListElement> const& item, long childIndex);

    struct Private { };
    explicit CombinedGroupingListViewModel(Private);

private:
    void setParts(Parts parts);
    std::shared_ptr<GroupingListViewModel> partOwning(GroupingListElement const& element) const;
    std::shared_ptr<GroupingListElement> current(std::shared_ptr<GroupingListElement> const& element) const;

    std::shared_ptr<VirtualGroupingListElement> m_allActivities;
    Parts m_parts;
    Elements m_headers;
    std::map<std::string, std::pair<std::shared_ptr<GroupingListElement>, std::size_t>> m_byKey;
    bool m_displaysArchived = false;
    rx::BehaviorRelay<Elements> m_selection { {} };
    rx::PublishRelay<rx::Unit> m_reload;
    rx::DisposeBag m_partsBag;
    rx::DisposeBag m_disposeBag;
};
