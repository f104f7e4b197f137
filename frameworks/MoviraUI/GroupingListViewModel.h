#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "frameworks/MoviraUI/GroupingListDropType.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "kit/foundation/Pasteboard.h"
#include "kit/foundation/Result.h"
#include "kit/rx/Rx.h"
#include "kit/ui/Dragging.h"

// The pasteboard type of grouping-list rows dragged within the list: their persistent keys.
constexpr auto kGroupingListElementsPasteboardType = "info.quenfold.Movira2.groupingListElements";

// One part of a grouping list: the projects of one list (private or a team's), or the filters.
// It owns its elements and answers for them: badges, permissions, drags and drops. Main thread.
class GroupingListViewModel {
public:
    using Elements = GroupingListElement::Elements;

    virtual ~GroupingListViewModel() = default;

    virtual Elements const& headerElements() const = 0;
    // The time shown beside an element (its own, or with its sub-elements'); none for no badge.
    virtual std::optional<std::string> badgeValue(GroupingListElement const& element, bool includeSubelements) const = 0;
    virtual bool permissionAvailable(TeamMembership::Permission permission, GroupingListElement const& element) const = 0;
    // The pasteboard types the part takes (each model type also offers them as supportedDragTypes()).
    virtual std::vector<std::string> dragTypes() const = 0;
    virtual kit::DragOperation validateDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
        std::shared_ptr<GroupingListElement> const& proposedItem, long proposedChildIndex) const = 0;
    virtual GroupingListDropResult acceptDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
        std::shared_ptr<GroupingListElement> const& item, long childIndex) = 0;
    // Fires when what the part shows changed without new elements (badges).
    virtual rx::Observable<rx::Unit> reloadSignal() const = 0;

    // A stored rule (none for no rule) joined by OR with `added`, flattened and without repeats; an
    // error when the stored rule does not read, so that a drop never replaces it.
    static kit::Result<Predicate> widenedRule(std::optional<std::string> const& current, std::vector<Predicate> const& added);
    // Writes the keys of the stored elements among `items`; false when there is none.
    static bool writeItems(Elements const& items, kit::Pasteboard& pasteboard);
    static std::vector<std::string> readElementKeys(kit::Pasteboard const& pasteboard);
};
using GroupingListProtocol = GroupingListViewModel;
