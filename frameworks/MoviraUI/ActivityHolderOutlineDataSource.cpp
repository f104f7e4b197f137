#include "frameworks/MoviraUI/ActivityHolderOutlineDataSource.h"

long ActivityHolderOutlineDataSource::numberOfChildrenOfItem(kit::OutlineView&, kit::OutlineItem const& item)
{
    return m_holder->numberOfChildren(itemFrom(item));
}

kit::OutlineItem ActivityHolderOutlineDataSource::child(kit::OutlineView&, long index, kit::OutlineItem const& item)
{
    auto children = m_holder->children(itemFrom(item));
    if (index < 0 || static_cast<std::size_t>(index) >= children.size())
        return nullptr;
    return outlineItem(children[static_cast<std::size_t>(index)]);
}

bool ActivityHolderOutlineDataSource::isItemExpandable(kit::OutlineView&, kit::OutlineItem const& item)
{
    return m_holder->isExpandable(itemFrom(item));
}

bool ActivityHolderOutlineDataSource::writeItems(kit::OutlineView&, std::vector<kit::OutlineItem> const& items, kit::Pasteboard& pasteboard)
{
    std::vector<ActivityHolder::Item> rows;
    for (auto const& item : items)
        rows.push_back(itemFrom(item));
    return m_holder->writeToPasteboard(rows, pasteboard);
}
