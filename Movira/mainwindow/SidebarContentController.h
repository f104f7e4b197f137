#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kit/ui/Menu.h"
#include "kit/ui/TableView.h"
#include "kit/ui/UserInterfaceValidation.h"
#include "kit/ui/ViewController.h"

class SidebarItem;

namespace kit {
class StackView;
}

// What the list of layouts tells the split view that holds it.
class SidebarContentControllerDelegate {
public:
    virtual ~SidebarContentControllerDelegate() = default;
    virtual void didSelectItem(std::shared_ptr<SidebarItem> const& item) = 0;
    virtual void requestedToHideItem(std::shared_ptr<SidebarItem> const& item) = 0;
};

// The main window's left pane: a one-column table of the visible layouts, one row each with
// icon and title, above one further view controller (the project tree). Choosing a row tells
// the delegate; the rows' context menu offers "Hide" for the items that may be hidden. The
// table never has more than one selected row.
class SidebarContentController : public kit::ViewController,
                                 public kit::TableViewDataSource,
                                 public kit::TableViewDelegate,
                                 public kit::MenuDelegate,
                                 public kit::MenuItemValidation {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kDescriptionColumnIdentifier = "Description";
    static constexpr auto kHideItemAction = "hideItem:";

    static std::shared_ptr<SidebarContentController> make();
    explicit SidebarContentController(Private);

    std::shared_ptr<SidebarContentControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SidebarContentControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    std::vector<std::shared_ptr<SidebarItem>> const& items() const { return m_items; }
    // Stores the items, reloads the table and selects row 0 when there is one.
    void updateItems(std::vector<std::shared_ptr<SidebarItem>> items);

    // Shown below the table, as a child of this controller; none shows nothing there.
    std::shared_ptr<kit::ViewController> const& extraViewController() const { return m_extraViewController; }
    void setExtraViewController(std::shared_ptr<kit::ViewController> controller);

    std::shared_ptr<kit::TableView> const& tableView() const { return m_tableView; }
    // Selects exactly that row, or no row for none; an index outside the items changes nothing.
    void selectItemAtIndex(std::optional<long> index);

    // The item of the row the context menu was opened on, none outside the items.
    std::shared_ptr<SidebarItem> clickedItem() const;
    void hideItem();

    void loadView() override;

    // kit::TableViewDataSource, kit::TableViewDelegate
    long numberOfRowsInTableView(kit::TableView&) override;
    std::shared_ptr<kit::View> viewForTableColumn(kit::TableView&, kit::TableColumn*, long row) override;
    std::optional<kit::IndexSet> selectionIndexesForProposedSelection(kit::TableView&, kit::IndexSet const& proposal) override;
    void selectionDidChange(kit::Notification const&) override;

    // kit::MenuDelegate, kit::MenuItemValidation
    void menuNeedsUpdate(kit::Menu& menu) override;
    bool validateMenuItem(kit::MenuItem& item) override;

private:
    bool hasItemAt(long row) const { return row >= 0 && row < static_cast<long>(m_items.size()); }

    std::weak_ptr<SidebarContentControllerDelegate> m_delegate;
    std::weak_ptr<kit::StackView> m_stackView;
    std::shared_ptr<kit::ViewController> m_extraViewController;
    std::vector<std::shared_ptr<SidebarItem>> m_items;
    std::shared_ptr<kit::TableView> m_tableView;
};
