#pragma once

#include <memory>

#include "frameworks/MoviraUI/GroupingListElement.h"
#include "kit/ui/ViewController.h"

class CombinedGroupingListViewModel;

namespace kit {
class OutlineView;
}

// The sidebar's outline of projects or of filters, over a CombinedGroupingListViewModel whose
// elements are the outline's items. The main window's content controller owns the project
// list; links and scripts select in it and read its selection.
class GroupingListViewController : public kit::ViewController {
public:
    using Elements = GroupingListElement::Elements;

    static std::shared_ptr<GroupingListViewController> make();

    // None until the list's view exists; no rows until the list has been filled.
    std::shared_ptr<kit::OutlineView> const& outlineView() const { return m_outlineView; }
    void setOutlineView(std::shared_ptr<kit::OutlineView> outlineView) { m_outlineView = std::move(outlineView); }
    std::shared_ptr<CombinedGroupingListViewModel> const& model() const { return m_model; }
    void setModel(std::shared_ptr<CombinedGroupingListViewModel> model) { m_model = std::move(model); }

    // Makes the rows the model selects for `items` exactly the outline's selection (left alone
    // when it already is; cleared when no row qualifies); with `expandParents`, first expands
    // every ancestor project or filter of each item so that its row is shown.
    void selectGroupingListItems(Elements const& items, bool expandParents);

    // What a command on the list acts on: the clicked row's element when that row lies outside
    // the selection (a context menu), else the selected rows' elements in row order.
    Elements clickedItems() const;

private:
    std::shared_ptr<GroupingListElement> currentElement(std::shared_ptr<GroupingListElement> const& element) const;
    void expandAncestors(GroupingListElement const& element);

    std::shared_ptr<kit::OutlineView> m_outlineView;
    std::shared_ptr<CombinedGroupingListViewModel> m_model;
};
