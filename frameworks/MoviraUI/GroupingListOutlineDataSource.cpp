#include "frameworks/MoviraUI/GroupingListOutlineDataSource.h"

GroupingListElement::Elements GroupingListOutlineDataSource::childrenOf(kit::OutlineItem const& item) const
{
    if (!item)
        return m_model->headerElements();
    return m_model->displayedChildren(*elementFrom(item));
}

long GroupingListOutlineDataSource::numberOfChildrenOfItem(kit::OutlineView&, kit::OutlineItem const& item)
{
    return static_cast<long>(childrenOf(item).size());
}

kit::OutlineItem GroupingListOutlineDataSource::child(kit::OutlineView&, long index, kit::OutlineItem const& item)
{
    auto children = childrenOf(item);
    if (index < 0 || static_cast<std::size_t>(index) >= children.size())
        return nullptr;
    return std::static_pointer_cast<void>(children[static_cast<std::size_t>(index)]);
}

bool GroupingListOutlineDataSource::isItemExpandable(kit::OutlineView&, kit::OutlineItem const& item)
{
    return !childrenOf(item).empty();
}

std::optional<kit::Value> GroupingListOutlineDataSource::persistentObjectForItem(kit::OutlineView&, kit::OutlineItem const& item)
{
    return item ? m_model->persistentObject(*elementFrom(item)) : std::nullopt;
}

kit::OutlineItem GroupingListOutlineDataSource::itemForPersistentObject(kit::OutlineView&, kit::Value const& object)
{
    return std::static_pointer_cast<void>(m_model->item(object));
}

bool GroupingListOutlineDataSource::writeItems(kit::OutlineView&, std::vector<kit::OutlineItem> const& items, kit::Pasteboard& pasteboard)
{
    GroupingListElement::Elements elements;
    for (auto const& item : items)
        elements.push_back(elementFrom(item));
    return m_model->writeItems(elements, pasteboard);
}

kit::DragOperation GroupingListOutlineDataSource::validateDrop(kit::OutlineView&, kit::DraggingInfo const& info, kit::OutlineItem const& item,
    long childIndex)
{
    return m_model->validateDrop(*info.draggingPasteboard(), info.draggingSourceOperationMask(), elementFrom(item), childIndex);
}

bool GroupingListOutlineDataSource::acceptDrop(kit::OutlineView&, kit::DraggingInfo const& info, kit::OutlineItem const& item, long childIndex)
{
    return m_model->acceptDrop(*info.draggingPasteboard(), info.draggingSourceOperationMask(), elementFrom(item), childIndex).dropResult;
}
