#include "Movira/mainwindow/SidebarContentController.h"

#include "Movira/mainwindow/SidebarItem.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/StackView.h"
#include "kit/ui/TableCellView.h"
#include "kit/ui/TextField.h"

namespace {

constexpr double kCellSpacing = 6;
constexpr double kIconWidth = 22;

}

std::shared_ptr<SidebarContentController> SidebarContentController::make()
{
    auto controller = std::make_shared<SidebarContentController>(Private());
    controller->m_tableView->setDataSource(std::weak_ptr<kit::TableViewDataSource>(controller));
    controller->m_tableView->setDelegate(std::weak_ptr<kit::TableViewDelegate>(controller));
    auto menu = kit::Menu::make();
    menu->setDelegate(std::weak_ptr<kit::MenuDelegate>(controller));
    controller->m_tableView->setMenu(menu);
    return controller;
}

SidebarContentController::SidebarContentController(Private)
    : m_tableView(kit::TableView::make())
{
    m_tableView->setSelectionHighlightStyle(kit::TableViewSelectionHighlightStyle::SourceList);
    m_tableView->setRowSizeStyle(kit::TableViewRowSizeStyle::Medium);
    m_tableView->setRefusesFirstResponder(true);
    m_tableView->setHeaderView(nullptr);
    m_tableView->addTableColumn(kit::TableColumn::make(kDescriptionColumnIdentifier));
    addAction(kHideItemAction, &SidebarContentController::hideItem);
}

// A column: the table first, then the extra view controller's view.
void SidebarContentController::loadView()
{
    auto stack = kit::StackView::make({ m_tableView });
    stack->setOrientation(kit::UserInterfaceLayoutOrientation::Vertical);
    stack->setAlignment(kit::StackViewAlignment::Width);
    m_stackView = stack;
    setView(stack);
    if (m_extraViewController)
        stack->addArrangedSubview(m_extraViewController->view());
}

void SidebarContentController::updateItems(std::vector<std::shared_ptr<SidebarItem>> items)
{
    m_items = std::move(items);
    m_tableView->reloadData();
    m_tableView->sizeLastColumnToFit();
    // An empty list keeps no row selected, rather than a row that is not there.
    if (!m_items.empty())
        m_tableView->selectRowIndexes({ 0 }, false);
}

void SidebarContentController::setExtraViewController(std::shared_ptr<kit::ViewController> controller)
{
    auto stack = m_stackView.lock();
    if (m_extraViewController) {
        if (m_extraViewController->isViewLoaded()) {
            if (stack)
                stack->removeArrangedSubview(m_extraViewController->view());
            m_extraViewController->view()->removeFromSuperview();
        }
        m_extraViewController->removeFromParent();
    }
    m_extraViewController = std::move(controller);
    if (!m_extraViewController)
        return;
    if (stack)
        stack->addArrangedSubview(m_extraViewController->view());
    addChild(m_extraViewController);
}

void SidebarContentController::selectItemAtIndex(std::optional<long> index)
{
    if (!index) {
        m_tableView->selectRowIndexes({}, false);
        return;
    }
    if (hasItemAt(*index))
        m_tableView->selectRowIndexes({ *index }, false);
}

std::shared_ptr<SidebarItem> SidebarContentController::clickedItem() const
{
    auto row = m_tableView->clickedRow();
    return hasItemAt(row) ? m_items[static_cast<std::size_t>(row)] : nullptr;
}

void SidebarContentController::hideItem()
{
    auto item = clickedItem();
    if (!item || !item->canBeHidden())
        return;
    if (auto delegate = this->delegate())
        delegate->requestedToHideItem(item);
}

long SidebarContentController::numberOfRowsInTableView(kit::TableView&)
{
    return static_cast<long>(m_items.size());
}

// A new cell on every call: the list never holds more than a few rows.
std::shared_ptr<kit::View> SidebarContentController::viewForTableColumn(kit::TableView&, kit::TableColumn*, long row)
{
    if (!hasItemAt(row))
        return nullptr;
    auto const& item = m_items[static_cast<std::size_t>(row)];
    auto cell = kit::TableCellView::make();

    auto imageView = kit::ImageView::make(item->tabBarIcon());
    imageView->widthAnchor().constraintEqualToConstant(kIconWidth)->setActive(true);
    auto textField = kit::TextField::make(item->title());
    textField->setLineBreakMode(kit::LineBreakMode::ByTruncatingMiddle);
    textField->setBezeled(false);
    textField->setDrawsBackground(false);
    textField->setEditable(false);

    auto stack = kit::StackView::make({ imageView, textField });
    stack->setSpacing(kCellSpacing);
    stack->setAlignment(kit::StackViewAlignment::CenterY);
    cell->addSubview(stack);
    cell->setImageView(imageView);
    cell->setTextField(textField);
    return cell;
}

std::optional<kit::IndexSet> SidebarContentController::selectionIndexesForProposedSelection(kit::TableView&, kit::IndexSet const& proposal)
{
    if (m_items.empty() || proposal.empty())
        return kit::IndexSet {};
    return kit::IndexSet { *proposal.begin() };
}

// No selection keeps the current layout.
void SidebarContentController::selectionDidChange(kit::Notification const&)
{
    auto row = m_tableView->selectedRow();
    if (!hasItemAt(row))
        return;
    if (auto delegate = this->delegate())
        delegate->didSelectItem(m_items[static_cast<std::size_t>(row)]);
}

void SidebarContentController::menuNeedsUpdate(kit::Menu& menu)
{
    menu.removeAllItems();
    if (!clickedItem())
        return;
    menu.addItem(kit::localized("Hide", "Context menu item for removing (i.e. no longer showing) an element from the sidebar."),
        kHideItemAction);
}

bool SidebarContentController::validateMenuItem(kit::MenuItem& item)
{
    if (item.action() != kit::Selector(kHideItemAction))
        return true;
    auto clicked = clickedItem();
    return clicked && clicked->canBeHidden();
}
