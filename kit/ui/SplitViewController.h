#pragma once

#include <memory>
#include <vector>

#include "kit/ui/SplitView.h"
#include "kit/ui/ViewController.h"

namespace kit {

class SplitViewController;

enum class SplitViewItemBehavior : long { Default = 0, Sidebar = 1, ContentList = 2, Inspector = 3 };

// One pane of a split view controller: its view controller, the thickness limits, whether the
// user may collapse it and whether it is collapsed.
class SplitViewItem : public Object {
public:
    static std::shared_ptr<SplitViewItem> make(std::shared_ptr<ViewController> controller,
        SplitViewItemBehavior behavior = SplitViewItemBehavior::Default);
    SplitViewItem(std::shared_ptr<ViewController> controller, SplitViewItemBehavior behavior);

    std::shared_ptr<ViewController> const& viewController() const { return m_viewController; }
    SplitViewItemBehavior behavior() const { return m_behavior; }
    double minimumThickness() const { return m_minimumThickness; }
    void setMinimumThickness(double thickness);
    double maximumThickness() const { return m_maximumThickness; }
    void setMaximumThickness(double thickness);
    bool canCollapse() const { return m_canCollapse; }
    void setCanCollapse(bool canCollapse) { m_canCollapse = canCollapse; }
    // As the split view has it (an autosaved state may have restored it).
    bool isCollapsed() const;
    void setCollapsed(bool collapsed);
    float holdingPriority() const { return m_holdingPriority; }
    void setHoldingPriority(float priority);

private:
    friend class SplitViewController;
    void apply();
    void syncCollapsed();

    std::shared_ptr<ViewController> m_viewController;
    SplitViewItemBehavior m_behavior;
    double m_minimumThickness = 0;
    double m_maximumThickness = 1e9;
    bool m_canCollapse;
    bool m_collapsed = false;
    float m_holdingPriority;
    std::weak_ptr<SplitViewController> m_owner;
};

// A view controller whose view is a split view with one pane per item, each showing its
// item's view controller (a child of this one). It is the split view's delegate; subclasses
// override its answers. Collapsed states follow the split view's autosave name.
class SplitViewController : public ViewController, public SplitViewDelegate {
public:
    SplitViewController();

    std::shared_ptr<SplitView> splitView();
    void setSplitView(std::shared_ptr<SplitView> splitView);
    std::vector<std::shared_ptr<SplitViewItem>> const& splitViewItems() const { return m_items; }
    void addSplitViewItem(std::shared_ptr<SplitViewItem> const& item);
    void insertSplitViewItem(std::shared_ptr<SplitViewItem> const& item, std::size_t index);
    void removeSplitViewItem(std::shared_ptr<SplitViewItem> const& item);
    std::shared_ptr<SplitViewItem> splitViewItemForViewController(ViewController const& controller) const;

    // "toggleSidebar:" collapses or expands the first sidebar item.
    void toggleSidebar(std::shared_ptr<Object> const& sender = {});

    void loadView() override;
    bool canCollapseSubview(SplitView& splitView, View& view) override;

private:
    friend class SplitViewItem;
    void itemDidChange(SplitViewItem& item);
    std::size_t indexOf(SplitViewItem const& item) const;

    std::shared_ptr<SplitView> m_splitView;
    std::vector<std::shared_ptr<SplitViewItem>> m_items;
};

}
