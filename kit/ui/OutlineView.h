#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kit/foundation/Value.h"
#include "kit/ui/TableView.h"

namespace kit {

class OutlineView;

// An item of an outline: any object of the data source's, compared by identity; none is the
// root, whose children are the top-level rows.
using OutlineItem = std::shared_ptr<void>;

// Where an outline's items come from (all optional but the first two, which a data source
// with children must answer).
class OutlineViewDataSource {
public:
    virtual ~OutlineViewDataSource() = default;
    virtual long numberOfChildrenOfItem(OutlineView&, OutlineItem const&) { return 0; }
    virtual OutlineItem child(OutlineView&, long /*index*/, OutlineItem const& /*item*/) { return nullptr; }
    virtual bool isItemExpandable(OutlineView&, OutlineItem const&) { return false; }
    virtual std::any objectValueForTableColumn(OutlineView&, TableColumn*, OutlineItem const&) { return {}; }
    virtual void sortDescriptorsDidChange(OutlineView&, std::vector<SortDescriptor> const& /*oldDescriptors*/) { }
    // For autosaved expansion: a stored form of the item and back.
    virtual std::optional<Value> persistentObjectForItem(OutlineView&, OutlineItem const&) { return std::nullopt; }
    virtual OutlineItem itemForPersistentObject(OutlineView&, Value const&) { return nullptr; }
    virtual bool writeItems(OutlineView&, std::vector<OutlineItem> const&, Pasteboard&) { return false; }
    // `childIndex` is -1 for a drop onto the item; none is the root.
    virtual DragOperation validateDrop(OutlineView&, DraggingInfo const&, OutlineItem const& /*proposedItem*/, long /*proposedChildIndex*/)
    {
        return DragOperation::None;
    }
    virtual bool acceptDrop(OutlineView&, DraggingInfo const&, OutlineItem const& /*item*/, long /*childIndex*/) { return false; }
};

// What an outline asks and tells its delegate (all optional).
class OutlineViewDelegate {
public:
    virtual ~OutlineViewDelegate() = default;
    virtual std::shared_ptr<View> viewForTableColumn(OutlineView&, TableColumn*, OutlineItem const&) { return nullptr; }
    virtual std::shared_ptr<TableRowView> rowViewForItem(OutlineView&, OutlineItem const&) { return nullptr; }
    virtual void didAddRowView(OutlineView&, TableRowView&, long /*row*/) { }
    virtual void didRemoveRowView(OutlineView&, TableRowView&, long /*row*/) { }
    virtual std::optional<double> heightOfRowByItem(OutlineView&, OutlineItem const&) { return std::nullopt; }
    virtual bool isGroupItem(OutlineView&, OutlineItem const&) { return false; }
    virtual bool shouldSelectItem(OutlineView&, OutlineItem const&) { return true; }
    virtual bool shouldExpandItem(OutlineView&, OutlineItem const&) { return true; }
    virtual bool shouldCollapseItem(OutlineView&, OutlineItem const&) { return true; }
    virtual bool shouldShowOutlineCellForItem(OutlineView&, OutlineItem const&) { return true; }
    virtual std::optional<IndexSet> selectionIndexesForProposedSelection(OutlineView&, IndexSet const&) { return std::nullopt; }
    virtual void selectionDidChange(Notification const&) { }
    virtual void itemWillExpand(OutlineView&, OutlineItem const&) { }
    virtual void itemDidExpand(OutlineView&, OutlineItem const&) { }
    virtual void itemWillCollapse(OutlineView&, OutlineItem const&) { }
    virtual void itemDidCollapse(OutlineView&, OutlineItem const&) { }
};

// A table whose rows are a tree of items: the root's children, and under each expanded item
// its children, one level deeper and indented in the outline column. Expanding and collapsing
// tell the delegate and post the did-expand and did-collapse notifications (with the outline
// as sender) once the rows are in their new state, so a listener may expand further. With an
// autosave name and autosaveExpandedItems, the persistent objects of the expanded items are
// kept in the standard defaults under "NSOutlineView Items <name>" and expanded again when the
// name is set. Across reloads the selection keeps the items that are still shown.
class OutlineView : public TableView {
public:
    static constexpr auto kItemDidExpandNotification = "NSOutlineViewItemDidExpandNotification";
    static constexpr auto kItemDidCollapseNotification = "NSOutlineViewItemDidCollapseNotification";
    static constexpr auto kSelectionDidChangeNotification = "NSOutlineViewSelectionDidChangeNotification";
    static constexpr auto kAutosaveKeyPrefix = "NSOutlineView Items ";
    // The width the disclosure triangle takes before the cell of the outline column.
    static constexpr double kDisclosureWidth = 16;

    static std::shared_ptr<OutlineView> make(Rect frame = {});
    explicit OutlineView(Rect frame = {});

    std::shared_ptr<OutlineViewDataSource> outlineDataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<OutlineViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    std::shared_ptr<OutlineViewDelegate> outlineDelegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<OutlineViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Items and rows.
    OutlineItem itemAtRow(long row) const;
    // -1 when the item is not shown.
    long rowForItem(OutlineItem const& item) const;
    OutlineItem parentForItem(OutlineItem const& item) const;
    // -1 for an item that is not shown.
    long levelForItem(OutlineItem const& item) const;
    long levelForRow(long row) const;
    long childIndexForItem(OutlineItem const& item) const;
    long numberOfChildrenOfItem(OutlineItem const& item);
    OutlineItem child(long index, OutlineItem const& item);
    bool isExpandable(OutlineItem const& item);
    bool isItemExpanded(OutlineItem const& item) const;

    // Expansion; none expands or collapses every top-level item.
    void expandItem(OutlineItem const& item, bool expandChildren = false);
    void collapseItem(OutlineItem const& item, bool collapseChildren = false);
    void reloadItem(OutlineItem const& item, bool reloadChildren = false);

    std::shared_ptr<TableColumn> outlineTableColumn() const;
    void setOutlineTableColumn(std::weak_ptr<TableColumn> column) { m_outlineColumn = std::move(column); }
    double indentationPerLevel() const { return m_indentationPerLevel; }
    void setIndentationPerLevel(double indentation);
    bool autosaveExpandedItems() const { return m_autosaveExpandedItems; }
    void setAutosaveExpandedItems(bool autosaves);
    void setAutosaveName(std::string name) override;

    // Drags the items of `rows` when the data source writes them.
    std::unique_ptr<DraggingSession> dragItems(std::vector<OutlineItem> const& items);

    void reloadData() override;
    std::string kindName() const override { return "OutlineView"; }

protected:
    long countRows() override;
    std::shared_ptr<View> makeCell(TableColumn* column, long row) override;
    std::shared_ptr<TableRowView> makeRowView(long row) override;
    void rowViewAdded(TableRowView& rowView, long row) override;
    void rowViewRemoved(TableRowView& rowView, long row) override;
    std::optional<double> customHeightOfRow(long row) override;
    bool isGroupRow(long row) override;
    bool shouldSelectRow(long row) override;
    std::optional<IndexSet> proposedSelection(IndexSet const& proposal) override;
    void postSelectionDidChange() override;
    bool writeRows(IndexSet const& rows, Pasteboard& pasteboard) override;
    DragOperation validateDropAt(DraggingInfo const& info, long row, TableViewDropOperation operation) override;
    bool acceptDropAt(DraggingInfo const& info, long row, TableViewDropOperation operation) override;
    void notifySortDescriptorsChanged(std::vector<SortDescriptor> const& old) override;
    double cellIndentation(long column, long row) const override;
    // The disclosure triangle of an expandable row, before its outline column's cell.
    void drawRowDecorations(TableRowView& rowView, long row) override;

private:
    struct Row {
        OutlineItem item;
        OutlineItem parent;
        long level = 0;
        long childIndex = 0;
    };

    void appendChildren(OutlineItem const& parent, long level, std::vector<OutlineItem>& ancestors);
    // Rebuilds the rows keeping the selected items selected.
    void rebuildKeepingSelection();
    bool markExpanded(OutlineItem const& item);
    // The data source's children of an item (the top level for none), asked once each.
    std::vector<OutlineItem> childrenOf(OutlineItem const& item);
    void saveExpandedItems();
    void restoreExpandedItems();
    std::optional<std::pair<OutlineItem, long>> dropTarget(long row, TableViewDropOperation operation);

    std::weak_ptr<OutlineViewDataSource> m_dataSource;
    std::weak_ptr<OutlineViewDelegate> m_delegate;
    std::vector<Row> m_rows;
    std::vector<OutlineItem> m_expanded;
    std::weak_ptr<TableColumn> m_outlineColumn;
    double m_indentationPerLevel = 16;
    bool m_autosaveExpandedItems = false;
    bool m_restoring = false;
};

}
