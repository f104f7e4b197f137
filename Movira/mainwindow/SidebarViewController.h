#pragma once

#include <memory>
#include <optional>

#include "Movira/mainwindow/SidebarContentController.h"
#include "kit/ui/SplitViewController.h"

class SidebarItem;
class SidebarViewController;

// What the sidebar asks of the window that shows it.
class SidebarViewControllerDelegate {
public:
    virtual ~SidebarViewControllerDelegate() = default;
    // The user chose an item in the sidebar.
    virtual void sidebarDidSelectItem(SidebarViewController& sidebar, std::shared_ptr<SidebarItem> const& item) = 0;
    // The user asked to hide an item.
    virtual void sidebarRequestsToHideItem(SidebarViewController& sidebar, std::shared_ptr<SidebarItem> const& item) = 0;
};

// The main window's content: a split view of the sidebar (the list of layouts), the main pane
// (the content under the toolbar) and a right sidebar. It passes the list's requests on to its
// delegate, the window controller, held weakly.
class SidebarViewController : public kit::SplitViewController, public SidebarContentControllerDelegate {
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

    // Makes itself the delegate of the list of layouts.
    void awakeFromNib() override;

    // The list of layouts: the sidebar item's view controller, when it is one.
    std::shared_ptr<SidebarContentController> sidebarContentController() const;
    // Selects that row of the list, or no row for none; nothing without the list.
    void selectItemAtIndex(std::optional<long> index);

    // SidebarContentControllerDelegate
    void didSelectItem(std::shared_ptr<SidebarItem> const& item) override;
    void requestedToHideItem(std::shared_ptr<SidebarItem> const& item) override;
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
