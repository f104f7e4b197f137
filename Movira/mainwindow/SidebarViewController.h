#pragma once

#include <memory>

#include "kit/ui/SplitViewController.h"

class SidebarItem;
class SidebarViewController;

// What the sidebar asks of the window that shows it.
class SidebarViewControllerDelegate {
public:
    virtual ~SidebarViewControllerDelegate() = default;
    // The user chose an item in the sidebar.
    virtual void sidebarDidSelectItem(SidebarViewController& sidebar, SidebarItem& item) = 0;
    // The user asked to hide an item.
    virtual void sidebarRequestsToHideItem(SidebarViewController& sidebar, SidebarItem& item) = 0;
};

// The main window's content: a split view of the sidebar, the main pane (the content under the
// toolbar) and a right sidebar. Its window controller is its delegate, held weakly.
class SidebarViewController : public kit::SplitViewController {
public:
    static std::shared_ptr<SidebarViewController> make();

    std::shared_ptr<kit::SplitViewItem> const& sidebarItem() const { return m_sidebarItem; }
    void setSidebarItem(std::shared_ptr<kit::SplitViewItem> item) { m_sidebarItem = std::move(item); }
    std::shared_ptr<kit::SplitViewItem> const& mainItem() const { return m_mainItem; }
    void setMainItem(std::shared_ptr<kit::SplitViewItem> item) { m_mainItem = std::move(item); }
    std::shared_ptr<kit::SplitViewItem> const& rightSidebarItem() const { return m_rightSidebarItem; }
    void setRightSidebarItem(std::shared_ptr<kit::SplitViewItem> item) { m_rightSidebarItem = std::move(item); }

    std::shared_ptr<SidebarViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SidebarViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // What the right sidebar shows: none collapses it, anything else expands it. Without a
    // right sidebar item nothing happens.
    std::shared_ptr<kit::ViewController> const& rightSidebarContent() const { return m_rightSidebarContent; }
    void setRightSidebarContent(std::shared_ptr<kit::ViewController> content);

private:
    std::shared_ptr<kit::ViewController> m_rightSidebarContent;
    std::shared_ptr<kit::SplitViewItem> m_sidebarItem;
    std::shared_ptr<kit::SplitViewItem> m_mainItem;
    std::shared_ptr<kit::SplitViewItem> m_rightSidebarItem;
    std::weak_ptr<SidebarViewControllerDelegate> m_delegate;
};
