#include "kit/ui/SplitViewController.h"

#include <algorithm>

#include "kit/foundation/Fatal.h"

namespace kit {

std::shared_ptr<SplitViewItem> SplitViewItem::make(std::shared_ptr<ViewController> controller, SplitViewItemBehavior behavior)
{
    return std::make_shared<SplitViewItem>(std::move(controller), behavior);
}

SplitViewItem::SplitViewItem(std::shared_ptr<ViewController> controller, SplitViewItemBehavior behavior)
    : m_viewController(std::move(controller))
    , m_behavior(behavior)
    , m_canCollapse(behavior == SplitViewItemBehavior::Sidebar || behavior == SplitViewItemBehavior::Inspector)
    , m_holdingPriority(behavior == SplitViewItemBehavior::Sidebar ? 260 : 250)
{
    KIT_ASSERT(m_viewController, "a split view item needs a view controller");
}

void SplitViewItem::setMinimumThickness(double thickness)
{
    m_minimumThickness = std::max(0.0, thickness);
    apply();
}

void SplitViewItem::setMaximumThickness(double thickness)
{
    m_maximumThickness = thickness;
    apply();
}

bool SplitViewItem::isCollapsed() const
{
    auto owner = m_owner.lock();
    if (owner && owner->m_splitView && m_viewController->isViewLoaded())
        return owner->m_splitView->isSubviewCollapsed(*m_viewController->view());
    return m_collapsed;
}

void SplitViewItem::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    apply();
}

void SplitViewItem::setHoldingPriority(float priority)
{
    m_holdingPriority = priority;
    apply();
}

void SplitViewItem::apply()
{
    if (auto owner = m_owner.lock())
        owner->itemDidChange(*this);
}

SplitViewController::SplitViewController()
{
    addAction("toggleSidebar:", [this](std::shared_ptr<Object> const& sender) { toggleSidebar(sender); });
}

void SplitViewController::loadView()
{
    setView(splitView());
}

std::shared_ptr<SplitView> SplitViewController::splitView()
{
    if (!m_splitView)
        setSplitView(SplitView::make());
    return m_splitView;
}

void SplitViewController::setSplitView(std::shared_ptr<SplitView> splitView)
{
    KIT_ASSERT(splitView, "a split view controller needs a split view");
    m_splitView = std::move(splitView);
    m_splitView->setDelegate(std::dynamic_pointer_cast<SplitViewDelegate>(sharedAs<ViewController>()));
    for (auto const& item : m_items)
        m_splitView->addArrangedSubview(item->viewController()->view());
    for (auto const& item : m_items)
        itemDidChange(*item);
}

std::size_t SplitViewController::indexOf(SplitViewItem const& item) const
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](auto const& i) { return i.get() == &item; });
    return static_cast<std::size_t>(it - m_items.begin());
}

void SplitViewController::addSplitViewItem(std::shared_ptr<SplitViewItem> const& item)
{
    insertSplitViewItem(item, m_items.size());
}

void SplitViewController::insertSplitViewItem(std::shared_ptr<SplitViewItem> const& item, std::size_t index)
{
    KIT_ASSERT(item, "adding a null split view item");
    auto split = splitView();
    index = std::min(index, m_items.size());
    item->m_owner = weakAs<SplitViewController>();
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), item);
    insertChild(item->viewController(), std::min(index, children().size()));
    split->insertArrangedSubview(item->viewController()->view(), index);
    itemDidChange(*item);
}

void SplitViewController::removeSplitViewItem(std::shared_ptr<SplitViewItem> const& item)
{
    auto index = indexOf(*item);
    if (index >= m_items.size())
        return;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    item->m_owner.reset();
    splitView()->removeArrangedSubview(item->viewController()->view());
    item->viewController()->removeFromParent();
}

std::shared_ptr<SplitViewItem> SplitViewController::splitViewItemForViewController(ViewController const& controller) const
{
    for (auto const& item : m_items) {
        if (item->viewController().get() == &controller)
            return item;
    }
    return nullptr;
}

void SplitViewController::itemDidChange(SplitViewItem& item)
{
    auto index = indexOf(item);
    if (index >= m_items.size() || !m_splitView || index >= m_splitView->arrangedSubviews().size())
        return;
    m_splitView->setMinimumThickness(index, item.m_minimumThickness);
    m_splitView->setMaximumThickness(index, item.m_maximumThickness);
    m_splitView->setHoldingPriority(index, item.m_holdingPriority);
    m_splitView->setCollapsed(index, item.m_collapsed);
}

void SplitViewItem::syncCollapsed()
{
    m_collapsed = isCollapsed();
}

void SplitViewController::toggleSidebar(std::shared_ptr<Object> const&)
{
    for (auto const& item : m_items) {
        if (item->behavior() == SplitViewItemBehavior::Sidebar && item->canCollapse()) {
            item->syncCollapsed();
            item->setCollapsed(!item->isCollapsed());
            return;
        }
    }
}

bool SplitViewController::canCollapseSubview(SplitView&, View& view)
{
    for (auto const& item : m_items) {
        if (item->viewController()->isViewLoaded() && item->viewController()->view().get() == &view)
            return item->canCollapse();
    }
    return false;
}

}
