#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Dragging.h"
#include "kit/ui/SortDescriptor.h"
#include "kit/ui/TableCellView.h"
#include "kit/ui/TableColumn.h"
#include "kit/ui/TableHeaderView.h"
#include "kit/ui/TableRowView.h"
#include "kit/ui/Color.h"
#include "kit/ui/View.h"

namespace kit {

class TableView;

// Row indexes, in order.
using IndexSet = std::set<long>;

enum class TableViewSelectionHighlightStyle : long { None = -1, Regular = 0, SourceList = 1 };
enum class TableViewRowSizeStyle : long { Default = -1, Custom = 0, Small = 1, Medium = 2, Large = 3 };
enum class TableViewStyle : long { Automatic = 0, FullWidth = 1, Inset = 2, SourceList = 3, Plain = 4 };
enum class TableViewGridLineStyle : unsigned long { None = 0, SolidVertical = 1, SolidHorizontal = 2, DashedHorizontal = 8 };
template<>
struct IsFlagEnum<TableViewGridLineStyle> : std::true_type { };
enum class TableViewColumnAutoresizingStyle : unsigned long {
    None = 0,
    Uniform = 1,
    Sequential = 2,
    ReverseSequential = 3,
    LastColumnOnly = 4,
    FirstColumnOnly = 5
};
enum class TableViewDropOperation : unsigned long { On = 0, Above = 1 };
enum class FocusRingType : unsigned long { Default = 0, None = 1, Exterior = 2 };

// Where a table's rows come from (all optional but the row count).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfRowsInTableView(TableView&) { return 0; }
    virtual std::any objectValueForTableColumn(TableView&, TableColumn*, long /*row*/) { return {}; }
    virtual void sortDescriptorsDidChange(TableView&, std::vector<SortDescriptor> const& /*oldDescriptors*/) { }
    virtual bool writeRowsWithIndexes(TableView&, IndexSet const&, Pasteboard&) { return false; }
    virtual DragOperation validateDrop(TableView&, DraggingInfo const&, long /*row*/, TableViewDropOperation) { return DragOperation::None; }
    virtual bool acceptDrop(TableView&, DraggingInfo const&, long /*row*/, TableViewDropOperation) { return false; }
};

// What a table asks and tells its delegate (all optional).
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual std::shared_ptr<View> viewForTableColumn(TableView&, TableColumn*, long /*row*/) { return nullptr; }
    virtual std::shared_ptr<TableRowView> rowViewForRow(TableView&, long /*row*/) { return nullptr; }
    virtual void didAddRowView(TableView&, TableRowView&, long /*row*/) { }
    virtual void didRemoveRowView(TableView&, TableRowView&, long /*row*/) { }
    // None keeps the table's row height.
    virtual std::optional<double> heightOfRow(TableView&, long /*row*/) { return std::nullopt; }
    virtual bool isGroupRow(TableView&, long /*row*/) { return false; }
    virtual bool shouldSelectRow(TableView&, long /*row*/) { return true; }
    // None takes the proposal as it is.
    virtual std::optional<IndexSet> selectionIndexesForProposedSelection(TableView&, IndexSet const&) { return std::nullopt; }
    virtual void selectionDidChange(Notification const&) { }
};

// A view-based table: rows of cell views under columns, from a data source and a delegate
// (both weak). It is flipped; row r lies at the sum of the heights of the rows before it, each
// row as high as its row height plus the vertical intercell spacing. reloadData asks the row
// count once and places row views for the visible rows (all rows outside a scroll view);
// cells come from the delegate, which makes them with makeViewWithIdentifier from the
// factories registered for an identifier, reusing the cells of rows that went away.
//
// Selection: selectRowIndexes replaces (or extends) the selection; the delegate's
// selection-did-change and kSelectionDidChangeNotification come only when it really changed.
// A user's click proposes a selection that the delegate may change. clickedRow and
// clickedColumn are -1 except while a context menu opened from a row is in use (until its
// action has run) and during a double click's action.
class TableView : public View {
public:
    static constexpr auto kSelectionDidChangeNotification = "NSTableViewSelectionDidChangeNotification";
    static constexpr auto kSelectionIsChangingNotification = "NSTableViewSelectionIsChangingNotification";
    using ViewFactory = std::function<std::shared_ptr<View>()>;

    static std::shared_ptr<TableView> make(Rect frame = {});
    explicit TableView(Rect frame = {});
    ~TableView() override;

    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    std::shared_ptr<TableViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Columns.
    std::vector<std::shared_ptr<TableColumn>> const& tableColumns() const { return m_columns; }
    void addTableColumn(std::shared_ptr<TableColumn> const& column);
    void removeTableColumn(std::shared_ptr<TableColumn> const& column);
    std::shared_ptr<TableColumn> tableColumnWithIdentifier(std::string const& identifier) const;
    // -1 when there is none.
    long columnWithIdentifier(std::string const& identifier) const;
    long numberOfColumns() const { return static_cast<long>(m_columns.size()); }
    // Gives the last shown column the width the others leave.
    void sizeLastColumnToFit();
    void sizeToFit() { sizeLastColumnToFit(); }
    TableViewColumnAutoresizingStyle columnAutoresizingStyle() const { return m_columnAutoresizingStyle; }
    void setColumnAutoresizingStyle(TableViewColumnAutoresizingStyle style) { m_columnAutoresizingStyle = style; }

    // The header; none hides it.
    std::shared_ptr<TableHeaderView> const& headerView() const { return m_headerView; }
    void setHeaderView(std::shared_ptr<TableHeaderView> header);

    // Sorting: the order a click on a column header changes; the data source hears it and
    // observers of "sortDescriptors" too.
    std::vector<SortDescriptor> const& sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(std::vector<SortDescriptor> descriptors);
    void clickColumnHeader(long column);

    // Appearance and geometry.
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    Size intercellSpacing() const { return m_intercellSpacing; }
    void setIntercellSpacing(Size spacing);
    TableViewGridLineStyle gridStyleMask() const { return m_gridStyleMask; }
    void setGridStyleMask(TableViewGridLineStyle mask) { m_gridStyleMask = mask; }
    TableViewSelectionHighlightStyle selectionHighlightStyle() const { return m_highlightStyle; }
    void setSelectionHighlightStyle(TableViewSelectionHighlightStyle style) { m_highlightStyle = style; }
    TableViewRowSizeStyle rowSizeStyle() const { return m_rowSizeStyle; }
    void setRowSizeStyle(TableViewRowSizeStyle style) { m_rowSizeStyle = style; }
    TableViewStyle style() const { return m_style; }
    void setStyle(TableViewStyle style) { m_style = style; }
    bool usesAlternatingRowBackgroundColors() const { return m_alternatingRows; }
    void setUsesAlternatingRowBackgroundColors(bool uses) { m_alternatingRows = uses; }
    bool floatsGroupRows() const { return m_floatsGroupRows; }
    void setFloatsGroupRows(bool floats) { m_floatsGroupRows = floats; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    bool allowsEmptySelection() const { return m_allowsEmptySelection; }
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }
    bool allowsColumnReordering() const { return m_allowsColumnReordering; }
    void setAllowsColumnReordering(bool allows) { m_allowsColumnReordering = allows; }
    FocusRingType focusRingType() const { return m_focusRingType; }
    void setFocusRingType(FocusRingType type) { m_focusRingType = type; }
    bool refusesFirstResponder() const { return m_refusesFirstResponder; }
    void setRefusesFirstResponder(bool refuses) { m_refusesFirstResponder = refuses; }
    std::string const& autosaveName() const { return m_autosaveName; }
    virtual void setAutosaveName(std::string name) { m_autosaveName = std::move(name); }

    // Target, action (a click on a row) and double action.
    std::shared_ptr<Object> target() const { return m_target.lock(); }
    void setTarget(std::weak_ptr<Object> target) { m_target = std::move(target); }
    Selector action() const { return m_action; }
    void setAction(Selector action) { m_action = action; }
    Selector doubleAction() const { return m_doubleAction; }
    void setDoubleAction(Selector action) { m_doubleAction = action; }

    // Cells and rows.
    void registerViewFactory(std::string identifier, ViewFactory factory);
    // A reusable view with that identifier, else a new one from its factory; none without one.
    std::shared_ptr<View> makeViewWithIdentifier(std::string const& identifier, std::shared_ptr<Object> const& owner = {});
    // The cell (or row view) of a row that is placed, making the row first when asked to.
    std::shared_ptr<View> viewAtColumn(long column, long row, bool makeIfNecessary);
    std::shared_ptr<TableRowView> rowViewAtRow(long row, bool makeIfNecessary);
    // -1 when the cell is not in this table.
    long rowForView(View const& view) const;
    long columnForView(View const& view) const;

    // Reloading.
    virtual void reloadData();
    void reloadDataForRowIndexes(IndexSet const& rows, IndexSet const& columns);
    void noteNumberOfRowsChanged();
    void noteHeightOfRowsWithIndexesChanged(IndexSet const& rows);
    long numberOfRows() const { return m_rowCount; }

    // Geometry of rows.
    Rect rectOfRow(long row) const;
    Rect rectOfColumn(long column) const;
    Rect frameOfCellAtColumn(long column, long row) const;
    // -1 outside the rows.
    long rowAtPoint(Point point) const;
    long columnAtPoint(Point point) const;
    Range rowsInRect(Rect rect) const;
    void scrollRowToVisible(long row);

    // Selection.
    IndexSet const& selectedRowIndexes() const { return m_selection; }
    long selectedRow() const { return m_selection.empty() ? -1 : *m_selection.rbegin(); }
    long numberOfSelectedRows() const { return static_cast<long>(m_selection.size()); }
    bool isRowSelected(long row) const { return m_selection.count(row) > 0; }
    void selectRowIndexes(IndexSet rows, bool byExtendingSelection);
    void deselectRow(long row);
    void deselectAll(std::shared_ptr<Object> const& sender = {});
    void selectAll(std::shared_ptr<Object> const& sender = {});

    long clickedRow() const { return m_clickedRow; }
    long clickedColumn() const { return m_clickedColumn; }

    // The user's side: a click on a row (Shift extends to a range, Command toggles), a double
    // click, a secondary click that opens the context menu.
    void clickRow(long row, ModifierFlags modifiers = ModifierFlags::None);
    void doubleClickRow(long row);
    void mouseDown(Event const& event) override;
    std::shared_ptr<Menu> menuForEvent(Event const& event) override;

    // Dragging rows out and dropping onto the table.
    DragOperation draggingSourceOperationMask(bool local) const { return local ? m_localDragMask : m_externalDragMask; }
    void setDraggingSourceOperationMask(DragOperation mask, bool local);
    // Starts a drag of `rows` when the data source writes them to the drag pasteboard.
    std::unique_ptr<DraggingSession> dragRows(IndexSet const& rows);
    // Where a drop at `point` (in the table's coordinates) goes: a row and on or above it.
    std::pair<long, TableViewDropOperation> dropTargetAtPoint(Point point) const;
    void setDropRow(long row, TableViewDropOperation operation);
    DragOperation draggingEntered(DraggingInfo const& info) override;
    DragOperation draggingUpdated(DraggingInfo const& info) override;
    bool performDragOperation(DraggingInfo const& info) override;

    // Drawing: display runs each time the table would draw (after it placed its rows): the grid
    // hook with the visible rectangle, then each placed row's. The base hook records the
    // rectangle in drawnGridRects, so a subclass that skips it shows in tests; in a drawing
    // (a current graphics context) it also draws the grid lines of gridStyleMask in gridColor
    // across the rectangle, rows and the empty area below them alike, so a subclass that skips
    // it shows no grid.
    void display();
    virtual void drawGridInClipRect(Rect clipRect);
    Color const& gridColor() const { return m_gridColor; }
    void setGridColor(Color color) { m_gridColor = std::move(color); }
    Color const& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Color color) { m_backgroundColor = std::move(color); }
    // The background (striped when alternating), then the grid hook with the dirty rectangle.
    void draw(Rect dirtyRect) override;
    // What a row view draws above its selection: nothing here; an outline's disclosure triangle.
    virtual void drawRowDecorations(TableRowView& rowView, long row);
    // The latest TableRowView::kRecordedDrawings rectangles the base hook was given.
    std::vector<Rect> const& drawnGridRects() const { return m_drawnGridRects; }
    static constexpr std::size_t kRecordedDrawings = TableRowView::kRecordedDrawings;

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return !m_refusesFirstResponder; }
    std::any valueForKey(std::string const& key) const override;
    void layout() override;
    std::string kindName() const override { return "TableView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

    // Called by columns when their width or visibility changes.
    void columnsDidChange();

protected:
    // What the rows are; an outline view answers from its items.
    virtual long countRows();
    virtual std::shared_ptr<View> makeCell(TableColumn* column, long row);
    virtual std::shared_ptr<TableRowView> makeRowView(long row);
    virtual void rowViewAdded(TableRowView& rowView, long row);
    virtual void rowViewRemoved(TableRowView& rowView, long row);
    virtual std::optional<double> customHeightOfRow(long row);
    virtual bool isGroupRow(long row);
    virtual bool shouldSelectRow(long row);
    virtual std::optional<IndexSet> proposedSelection(IndexSet const& proposal);
    virtual void postSelectionDidChange();
    virtual bool writeRows(IndexSet const& rows, Pasteboard& pasteboard);
    virtual DragOperation validateDropAt(DraggingInfo const& info, long row, TableViewDropOperation operation);
    virtual bool acceptDropAt(DraggingInfo const& info, long row, TableViewDropOperation operation);
    virtual void notifySortDescriptorsChanged(std::vector<SortDescriptor> const& old);
    // The cell's horizontal inset in its column (an outline's indentation).
    virtual double cellIndentation(long /*column*/, long /*row*/) const { return 0; }

    // Re-reads the row count, forgets every placed row and places the visible ones again;
    // the selection keeps the rows that still exist.
    void rebuildRows();
    // Sets the selection, reporting it when it changed.
    void setSelection(IndexSet rows);
    // The selection a click proposes, through the delegate.
    void selectByUser(IndexSet proposal);

private:
    struct PlacedRow {
        std::shared_ptr<TableRowView> rowView;
        std::vector<std::shared_ptr<View>> cells;
    };

    void computeRowOffsets();
    void resizeToFitRows();
    void tile();
    PlacedRow& placeRow(long row);
    void unplaceRow(long row);
    void unplaceAllRows();
    void recycle(std::shared_ptr<View> const& view);
    double columnX(long column) const;
    std::shared_ptr<Window> windowForDrag() const;

    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    std::vector<std::shared_ptr<TableColumn>> m_columns;
    std::shared_ptr<TableHeaderView> m_headerView;
    std::vector<SortDescriptor> m_sortDescriptors;
    double m_rowHeight = 17;
    Size m_intercellSpacing { 3, 2 };
    TableViewGridLineStyle m_gridStyleMask = TableViewGridLineStyle::None;
    Color m_gridColor = Color::gridColor();
    Color m_backgroundColor = Color::controlBackgroundColor();
    TableViewSelectionHighlightStyle m_highlightStyle = TableViewSelectionHighlightStyle::Regular;
    TableViewRowSizeStyle m_rowSizeStyle = TableViewRowSizeStyle::Default;
    TableViewStyle m_style = TableViewStyle::Automatic;
    TableViewColumnAutoresizingStyle m_columnAutoresizingStyle = TableViewColumnAutoresizingStyle::Uniform;
    bool m_alternatingRows = false;
    bool m_floatsGroupRows = true;
    bool m_allowsMultipleSelection = false;
    bool m_allowsEmptySelection = true;
    bool m_allowsColumnReordering = true;
    bool m_refusesFirstResponder = false;
    FocusRingType m_focusRingType = FocusRingType::Default;
    std::string m_autosaveName;
    std::weak_ptr<Object> m_target;
    Selector m_action;
    Selector m_doubleAction;
    std::map<std::string, ViewFactory> m_factories;
    std::map<std::string, std::vector<std::shared_ptr<View>>> m_reusable;
    long m_rowCount = 0;
    // The top of each row, and the bottom of the last one at the end.
    std::vector<double> m_rowOffsets;
    std::map<long, PlacedRow> m_placedRows;
    IndexSet m_selection;
    long m_anchorRow = -1;
    long m_clickedRow = -1;
    long m_clickedColumn = -1;
    DragOperation m_localDragMask = DragOperation::Every;
    DragOperation m_externalDragMask = DragOperation::Copy;
    std::optional<std::pair<long, TableViewDropOperation>> m_retargetedDrop;
    bool m_tiling = false;
    std::vector<Rect> m_drawnGridRects;
    // Which columns were hidden when the placed rows got their cells.
    std::vector<bool> m_placedColumnsHidden;
};

}
