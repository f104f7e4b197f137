#pragma once

#include <memory>

#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "kit/ui/OutlineView.h"

// An outline data source over a grouping list's model: the headers at the top, each element's
// displayed children below it, persistent objects for the autosaved expansion, and drags and
// drops handed to the model. What the sidebar lists' outlines show.
class GroupingListOutlineDataSource final : public kit::OutlineViewDataSource {
public:
    explicit GroupingListOutlineDataSource(std::shared_ptr<CombinedGroupingListViewModel> model) : m_model(std::move(model)) { }

    static std::shared_ptr<GroupingListElement> elementFrom(kit::OutlineItem const& item)
    {
        return std::static_pointer_cast<GroupingListElement>(item);
    }

    long numberOfChildrenOfItem(kit::OutlineView&, kit::OutlineItem const& item) override;
    kit::OutlineItem child(kit::OutlineView&, long index, kit::OutlineItem const& item) override;
    bool isItemExpandable(kit::OutlineView&, kit::OutlineItem const& item) override;
    std::optional<kit::Value> persistentObjectForItem(kit::OutlineView&, kit::OutlineItem const& item) override;
    kit::OutlineItem itemForPersistentObject(kit::OutlineView&, kit::Value const& object) override;
    bool writeItems(kit::OutlineView&, std::vector<kit::OutlineItem> const& items, kit::Pasteboard& pasteboard) override;
    kit::DragOperation validateDrop(kit::OutlineView&, kit::DraggingInfo const& info, kit::OutlineItem const& item, long childIndex) override;
    bool acceptDrop(kit::OutlineView&, kit::DraggingInfo const& info, kit::OutlineItem const& item, long childIndex) override;

private:
    GroupingListElement::Elements childrenOf(kit::OutlineItem const& item) const;

    std::shared_ptr<CombinedGroupingListViewModel> m_model;
};
