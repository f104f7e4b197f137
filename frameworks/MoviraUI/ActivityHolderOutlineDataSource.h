#pragma once

#include <memory>

#include "frameworks/MoviraUI/ActivityHolder.h"
#include "kit/ui/OutlineView.h"

// An outline data source that asks an activity holder every question: the rows are the
// holder's displayables, the root is none. What an activity list's outline uses when its
// controller does not answer itself.
class ActivityHolderOutlineDataSource final : public kit::OutlineViewDataSource {
public:
    explicit ActivityHolderOutlineDataSource(std::shared_ptr<ActivityHolder const> holder) : m_holder(std::move(holder)) { }

    static ActivityHolder::Item itemFrom(kit::OutlineItem const& item)
    {
        return std::static_pointer_cast<ActivityListDisplayable>(item);
    }
    static kit::OutlineItem outlineItem(ActivityHolder::Item const& item) { return std::static_pointer_cast<void>(item); }

    long numberOfChildrenOfItem(kit::OutlineView&, kit::OutlineItem const& item) override;
    kit::OutlineItem child(kit::OutlineView&, long index, kit::OutlineItem const& item) override;
    bool isItemExpandable(kit::OutlineView&, kit::OutlineItem const& item) override;
    bool writeItems(kit::OutlineView&, std::vector<kit::OutlineItem> const& items, kit::Pasteboard& pasteboard) override;

private:
    std::shared_ptr<ActivityHolder const> m_holder;
};
