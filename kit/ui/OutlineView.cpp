#include "kit/ui/OutlineView.h"

#include <algorithm>

#include "kit/foundation/Fatal.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/TableRowView.h"

namespace kit {

namespace {

bool contains(std::vector<OutlineItem> const& items, OutlineItem const& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

}

std::shared_ptr<OutlineView> OutlineView::make(Rect frame)
{
    return std::make_shared<OutlineView>(frame);
}

OutlineView::OutlineView(Rect frame) : TableView(frame) { }

// Rows.

void OutlineView::appendChildren(OutlineItem const& parent, long level, std::vector<OutlineItem>& ancestors)
{
    long count = numberOfChildrenOfItem(parent);
    for (long i = 0; i < count; ++i) {
        auto item = child(i, parent);
        m_rows.push_back({ item, parent, level, i });
        // A data source that lists an item under itself would never end.
        if (!item || contains(ancestors, item) || !contains(m_expanded, item))
            continue;
        ancestors.push_back(item);
        appendChildren(item, level + 1, ancestors);
        ancestors.pop_back();
    }
}

long OutlineView::countRows()
{
    m_rows.clear();
    std::vector<OutlineItem> ancestors;
    appendChildren(nullptr, 0, ancestors);
    return static_cast<long>(m_rows.size());
}

void OutlineView::rebuildKeepingSelection()
{
    std::vector<OutlineItem> selected;
    for (long row : selectedRowIndexes())
        selected.push_back(itemAtRow(row));
    rebuildRows();
    IndexSet rows;
    for (auto const& item : selected) {
        if (long row = rowForItem(item); row >= 0)
            rows.insert(row);
    }
    setSelection(std::move(rows));
}

void OutlineView::reloadData()
{
    rebuildKeepingSelection();
}

OutlineItem OutlineView::itemAtRow(long row) const
{
    if (row < 0 || row >= static_cast<long>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)].item;
}

long OutlineView::rowForItem(OutlineItem const& item) const
{
    if (!item)
        return -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].item == item)
            return static_cast<long>(i);
    }
    return -1;
}

OutlineItem OutlineView::parentForItem(OutlineItem const& item) const
{
    long row = rowForItem(item);
    return row < 0 ? nullptr : m_rows[static_cast<std::size_t>(row)].parent;
}

long OutlineView::levelForItem(OutlineItem const& item) const
{
    return levelForRow(rowForItem(item));
}

long OutlineView::levelForRow(long row) const
{
    if (row < 0 || row >= static_cast<long>(m_rows.size()))
        return -1;
    return m_rows[static_cast<std::size_t>(row)].level;
}

long OutlineView::childIndexForItem(OutlineItem const& item) const
{
    long row = rowForItem(item);
    return row < 0 ? -1 : m_rows[static_cast<std::size_t>(row)].childIndex;
}

long OutlineView::numberOfChildrenOfItem(OutlineItem const& item)
{
    auto source = outlineDataSource();
    return source ? std::max(0L, source->numberOfChildrenOfItem(*this, item)) : 0;
}

OutlineItem OutlineView::child(long index, OutlineItem const& item)
{
    auto source = outlineDataSource();
    return source ? source->child(*this, index, item) : nullptr;
}

bool OutlineView::isExpandable(OutlineItem const& item)
{
    if (!item)
        return true;
    auto source = outlineDataSource();
    return source && source->isItemExpandable(*this, item);
}

bool OutlineView::isItemExpanded(OutlineItem const& item) const
{
    return !item || contains(m_expanded, item);
}

// Expansion.

bool OutlineView::markExpanded(OutlineItem const& item)
{
    if (contains(m_expanded, item) || !isExpandable(item))
        return false;
    auto delegate = outlineDelegate();
    if (delegate && !delegate->shouldExpandItem(*this, item))
        return false;
    if (delegate)
        delegate->itemWillExpand(*this, item);
    m_expanded.push_back(item);
    return true;
}

std::vector<OutlineItem> OutlineView::childrenOf(OutlineItem const& item)
{
    std::vector<OutlineItem> children;
    for (long i = 0, n = numberOfChildrenOfItem(item); i < n; ++i)
        children.push_back(child(i, item));
    return children;
}

void OutlineView::expandItem(OutlineItem const& item, bool expandChildren)
{
    // No item means every top-level item.
    auto targets = item ? std::vector<OutlineItem> { item } : childrenOf(nullptr);
    auto keep = sharedAs<OutlineView>();
    for (auto const& target : targets) {
        if (!target)
            continue;
        bool expanded = markExpanded(target);
        if (expanded) {
            rebuildKeepingSelection();
            saveExpandedItems();
            if (auto delegate = outlineDelegate())
                delegate->itemDidExpand(*this, target);
            NotificationCenter::defaultCenter().post(kItemDidExpandNotification, this);
        }
        if (expandChildren && contains(m_expanded, target)) {
            for (auto const& c : childrenOf(target)) {
                if (c && c != target)
                    expandItem(c, true);
            }
        }
    }
}

void OutlineView::collapseItem(OutlineItem const& item, bool collapseChildren)
{
    // No item means every top-level item.
    auto targets = item ? std::vector<OutlineItem> { item } : childrenOf(nullptr);
    auto keep = sharedAs<OutlineView>();
    for (auto const& target : targets) {
        if (!target || !contains(m_expanded, target))
            continue;
        auto delegate = outlineDelegate();
        if (delegate && !delegate->shouldCollapseItem(*this, target))
            continue;
        if (delegate)
            delegate->itemWillCollapse(*this, target);
        if (collapseChildren) {
            long row = rowForItem(target);
            long level = levelForRow(row);
            for (long r = row + 1; row >= 0 && r < numberOfRows() && levelForRow(r) > level; ++r)
                std::erase(m_expanded, itemAtRow(r));
        }
        std::erase(m_expanded, target);
        rebuildKeepingSelection();
        saveExpandedItems();
        if (auto delegate = outlineDelegate())
            delegate->itemDidCollapse(*this, target);
        NotificationCenter::defaultCenter().post(kItemDidCollapseNotification, this);
    }
}

void OutlineView::reloadItem(OutlineItem const&, bool)
{
    rebuildKeepingSelection();
}

std::shared_ptr<TableColumn> OutlineView::outlineTableColumn() const
{
    if (auto column = m_outlineColumn.lock())
        return column;
    return tableColumns().empty() ? nullptr : tableColumns().front();
}

void OutlineView::setIndentationPerLevel(double indentation)
{
    m_indentationPerLevel = std::max(0.0, indentation);
    columnsDidChange();
}

double OutlineView::cellIndentation(long column, long row) const
{
    auto outline = outlineTableColumn();
    if (!outline || column < 0 || column >= numberOfColumns() || tableColumns()[static_cast<std::size_t>(column)] != outline)
        return 0;
    // Room for the disclosure triangle comes before the first level's cells too.
    return kDisclosureWidth + static_cast<double>(std::max(0L, levelForRow(row))) * m_indentationPerLevel;
}

void OutlineView::drawRowDecorations(TableRowView& rowView, long row)
{
    auto outline = outlineTableColumn();
    if (!outline || row < 0 || row >= numberOfRows())
        return;
    OutlineItem item = itemAtRow(row);
    auto delegate = outlineDelegate();
    if (delegate && !delegate->shouldShowOutlineCellForItem(*this, item))
        return;
    if (!isExpandable(item))
        return;
    long column = -1;
    for (long c = 0; c < numberOfColumns(); ++c) {
        if (tableColumns()[static_cast<std::size_t>(c)] == outline)
            column = c;
    }
    Rect cell = frameOfCellAtColumn(column, row);
    Rect box { cell.minX() - kDisclosureWidth, 0, kDisclosureWidth, rowView.bounds().height() };
    Color color = rowView.showsEmphasizedSelection() ? Color::whiteColor() : Color::secondaryLabelColor();
    drawing::drawDisclosureTriangle(drawing::currentContext(), box, isItemExpanded(item), color);
}

// Autosave.

void OutlineView::setAutosaveExpandedItems(bool autosaves)
{
    m_autosaveExpandedItems = autosaves;
    restoreExpandedItems();
}

void OutlineView::setAutosaveName(std::string name)
{
    TableView::setAutosaveName(std::move(name));
    restoreExpandedItems();
}

void OutlineView::saveExpandedItems()
{
    if (m_restoring || !m_autosaveExpandedItems || autosaveName().empty())
        return;
    auto source = outlineDataSource();
    if (!source)
        return;
    Value::Array stored;
    for (auto const& item : m_expanded) {
        if (auto persistent = source->persistentObjectForItem(*this, item))
            stored.push_back(*persistent);
    }
    UserDefaults::standard()->set(kAutosaveKeyPrefix + autosaveName(), Value(std::move(stored)));
}

void OutlineView::restoreExpandedItems()
{
    if (!m_autosaveExpandedItems || autosaveName().empty())
        return;
    auto source = outlineDataSource();
    auto stored = UserDefaults::standard()->arrayForKey(kAutosaveKeyPrefix + autosaveName());
    if (!source || !stored)
        return;
    m_restoring = true;
    bool changed = false;
    for (auto const& persistent : *stored) {
        auto item = source->itemForPersistentObject(*this, persistent);
        if (item && !contains(m_expanded, item) && isExpandable(item)) {
            m_expanded.push_back(item);
            changed = true;
        }
    }
    m_restoring = false;
    if (changed)
        rebuildKeepingSelection();
}

// The table's questions, answered from the items.

std::shared_ptr<View> OutlineView::makeCell(TableColumn* column, long row)
{
    auto delegate = outlineDelegate();
    auto item = itemAtRow(row);
    auto cell = delegate ? delegate->viewForTableColumn(*this, column, item) : nullptr;
    if (auto* tableCell = dynamic_cast<TableCellView*>(cell.get())) {
        if (auto source = outlineDataSource())
            tableCell->setObjectValue(source->objectValueForTableColumn(*this, column, item));
    }
    return cell;
}

std::shared_ptr<TableRowView> OutlineView::makeRowView(long row)
{
    auto delegate = outlineDelegate();
    return delegate ? delegate->rowViewForItem(*this, itemAtRow(row)) : nullptr;
}

void OutlineView::rowViewAdded(TableRowView& rowView, long row)
{
    if (auto delegate = outlineDelegate())
        delegate->didAddRowView(*this, rowView, row);
}

void OutlineView::rowViewRemoved(TableRowView& rowView, long row)
{
    if (auto delegate = outlineDelegate())
        delegate->didRemoveRowView(*this, rowView, row);
}

std::optional<double> OutlineView::customHeightOfRow(long row)
{
    auto delegate = outlineDelegate();
    return delegate ? delegate->heightOfRowByItem(*this, itemAtRow(row)) : std::nullopt;
}

bool OutlineView::isGroupRow(long row)
{
    auto delegate = outlineDelegate();
    return delegate && delegate->isGroupItem(*this, itemAtRow(row));
}

bool OutlineView::shouldSelectRow(long row)
{
    auto delegate = outlineDelegate();
    return !delegate || delegate->shouldSelectItem(*this, itemAtRow(row));
}

std::optional<IndexSet> OutlineView::proposedSelection(IndexSet const& proposal)
{
    auto delegate = outlineDelegate();
    return delegate ? delegate->selectionIndexesForProposedSelection(*this, proposal) : std::nullopt;
}

void OutlineView::postSelectionDidChange()
{
    Notification notification { .name = kSelectionDidChangeNotification, .sender = this, .userInfo = {}, .object = {} };
    if (auto delegate = outlineDelegate())
        delegate->selectionDidChange(notification);
    NotificationCenter::defaultCenter().post(notification);
}

void OutlineView::notifySortDescriptorsChanged(std::vector<SortDescriptor> const& old)
{
    if (auto source = outlineDataSource())
        source->sortDescriptorsDidChange(*this, old);
}

// Dragging.

bool OutlineView::writeRows(IndexSet const& rows, Pasteboard& pasteboard)
{
    auto source = outlineDataSource();
    if (!source)
        return false;
    std::vector<OutlineItem> items;
    for (long row : rows) {
        if (auto item = itemAtRow(row))
            items.push_back(item);
    }
    return source->writeItems(*this, items, pasteboard);
}

std::unique_ptr<DraggingSession> OutlineView::dragItems(std::vector<OutlineItem> const& items)
{
    IndexSet rows;
    for (auto const& item : items) {
        if (long row = rowForItem(item); row >= 0)
            rows.insert(row);
    }
    return dragRows(rows);
}

// A drop on a row goes onto its item; a drop above a row goes into the row's parent at the
// row's place, and below the last row at the end of the root.
std::optional<std::pair<OutlineItem, long>> OutlineView::dropTarget(long row, TableViewDropOperation operation)
{
    if (operation == TableViewDropOperation::On) {
        auto item = itemAtRow(row);
        if (!item)
            return std::nullopt;
        return std::make_pair(item, -1L);
    }
    if (row >= numberOfRows())
        return std::make_pair(OutlineItem(), numberOfChildrenOfItem(nullptr));
    auto const& entry = m_rows[static_cast<std::size_t>(std::max(0L, row))];
    return std::make_pair(entry.parent, entry.childIndex);
}

DragOperation OutlineView::validateDropAt(DraggingInfo const& info, long row, TableViewDropOperation operation)
{
    auto source = outlineDataSource();
    auto target = dropTarget(row, operation);
    if (!source || !target)
        return DragOperation::None;
    return source->validateDrop(*this, info, target->first, target->second);
}

bool OutlineView::acceptDropAt(DraggingInfo const& info, long row, TableViewDropOperation operation)
{
    auto source = outlineDataSource();
    auto target = dropTarget(row, operation);
    return source && target && source->acceptDrop(*this, info, target->first, target->second);
}

}
