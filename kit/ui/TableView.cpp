#include "kit/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "kit/foundation/Fatal.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/ClipView.h"
#include "kit/ui/Menu.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

std::shared_ptr<TableView> TableView::make(Rect frame)
{
    return std::make_shared<TableView>(frame);
}

TableView::TableView(Rect frame) : View(frame), m_headerView(TableHeaderView::make())
{
    addAction("selectAll:", [this](std::shared_ptr<Object> const& sender) { selectAll(sender); });
}

TableView::~TableView() = default;

// Columns.

void TableView::addTableColumn(std::shared_ptr<TableColumn> const& column)
{
    KIT_ASSERT(column, "adding a null column");
    column->m_tableView = weakAs<TableView>();
    // The header made with the table could not know it yet.
    if (m_headerView && !m_headerView->tableView())
        m_headerView->m_tableView = weakAs<TableView>();
    m_columns.push_back(column);
    columnsDidChange();
}

void TableView::removeTableColumn(std::shared_ptr<TableColumn> const& column)
{
    if (std::erase(m_columns, column) == 0)
        return;
    column->m_tableView.reset();
    columnsDidChange();
}

std::shared_ptr<TableColumn> TableView::tableColumnWithIdentifier(std::string const& identifier) const
{
    long index = columnWithIdentifier(identifier);
    return index < 0 ? nullptr : m_columns[static_cast<std::size_t>(index)];
}

long TableView::columnWithIdentifier(std::string const& identifier) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i]->identifier() == identifier)
            return static_cast<long>(i);
    }
    return -1;
}

void TableView::columnsDidChange()
{
    if (m_tiling)
        return;
    // A column that came, went, or was shown or hidden needs its cells made or taken away.
    std::vector<bool> hidden;
    for (auto const& column : m_columns)
        hidden.push_back(column->isHidden());
    if (hidden != m_placedColumnsHidden) {
        m_placedColumnsHidden = std::move(hidden);
        if (m_placedRows.empty())
            return;
        unplaceAllRows();
        tile();
        return;
    }
    for (auto& [row, placed] : m_placedRows) {
        for (std::size_t c = 0; c < placed.cells.size() && c < m_columns.size(); ++c) {
            if (placed.cells[c])
                placed.cells[c]->setFrame(frameOfCellAtColumn(static_cast<long>(c), row));
        }
    }
}

double TableView::columnX(long column) const
{
    double x = 0;
    for (long c = 0; c < column && c < numberOfColumns(); ++c) {
        auto const& col = m_columns[static_cast<std::size_t>(c)];
        if (!col->isHidden())
            x += col->width() + m_intercellSpacing.width;
    }
    return x;
}

void TableView::sizeLastColumnToFit()
{
    auto last = std::find_if(m_columns.rbegin(), m_columns.rend(), [](auto const& c) { return !c->isHidden(); });
    if (last == m_columns.rend())
        return;
    long index = static_cast<long>(m_columns.rend() - last) - 1;
    double available = bounds().width() - columnX(index) - m_intercellSpacing.width;
    (*last)->setWidth(std::max((*last)->minWidth(), available));
}

void TableView::setHeaderView(std::shared_ptr<TableHeaderView> header)
{
    if (m_headerView)
        m_headerView->m_tableView.reset();
    m_headerView = std::move(header);
    if (m_headerView)
        m_headerView->m_tableView = weakAs<TableView>();
    if (auto scrollView = enclosingScrollView())
        scrollView->layout();
}

// Sorting.

void TableView::setSortDescriptors(std::vector<SortDescriptor> descriptors)
{
    if (descriptors == m_sortDescriptors)
        return;
    auto old = std::exchange(m_sortDescriptors, std::move(descriptors));
    notifySortDescriptorsChanged(old);
    didChangeValueForKey("sortDescriptors");
}

void TableView::notifySortDescriptorsChanged(std::vector<SortDescriptor> const& old)
{
    if (auto source = dataSource())
        source->sortDescriptorsDidChange(*this, old);
}

void TableView::clickColumnHeader(long column)
{
    KIT_ASSERT(column >= 0 && column < numberOfColumns(), "no such column");
    auto const& prototype = m_columns[static_cast<std::size_t>(column)]->sortDescriptorPrototype();
    if (!prototype)
        return;
    SortDescriptor first = *prototype;
    if (!m_sortDescriptors.empty() && m_sortDescriptors.front().key == prototype->key)
        first = m_sortDescriptors.front().reversed();
    std::vector<SortDescriptor> descriptors { first };
    for (auto const& d : m_sortDescriptors) {
        if (d.key != first.key)
            descriptors.push_back(d);
    }
    setSortDescriptors(std::move(descriptors));
}

// Geometry.

void TableView::setRowHeight(double height)
{
    m_rowHeight = std::max(0.0, height);
    if (m_rowCount > 0)
        rebuildRows();
}

void TableView::setIntercellSpacing(Size spacing)
{
    m_intercellSpacing = spacing;
    if (m_rowCount > 0)
        rebuildRows();
}

void TableView::computeRowOffsets()
{
    m_rowOffsets.assign(static_cast<std::size_t>(m_rowCount) + 1, 0);
    double y = 0;
    for (long row = 0; row < m_rowCount; ++row) {
        m_rowOffsets[static_cast<std::size_t>(row)] = y;
        y += customHeightOfRow(row).value_or(m_rowHeight) + m_intercellSpacing.height;
    }
    m_rowOffsets.back() = y;
}

Rect TableView::rectOfRow(long row) const
{
    if (row < 0 || row >= m_rowCount || m_rowOffsets.size() <= static_cast<std::size_t>(row) + 1)
        return {};
    double top = m_rowOffsets[static_cast<std::size_t>(row)];
    return { 0, top, bounds().width(), m_rowOffsets[static_cast<std::size_t>(row) + 1] - top };
}

Rect TableView::rectOfColumn(long column) const
{
    if (column < 0 || column >= numberOfColumns())
        return {};
    auto const& col = m_columns[static_cast<std::size_t>(column)];
    double height = m_rowOffsets.empty() ? 0 : m_rowOffsets.back();
    return { columnX(column), 0, col->isHidden() ? 0 : col->width() + m_intercellSpacing.width, height };
}

Rect TableView::frameOfCellAtColumn(long column, long row) const
{
    Rect rowRect = rectOfRow(row);
    if (column < 0 || column >= numberOfColumns())
        return {};
    auto const& col = m_columns[static_cast<std::size_t>(column)];
    double indent = cellIndentation(column, row);
    double x = columnX(column) + m_intercellSpacing.width / 2 + indent;
    double width = std::max(0.0, col->width() - indent);
    if (col->isHidden())
        width = 0;
    return { x, m_intercellSpacing.height / 2, width, std::max(0.0, rowRect.height() - m_intercellSpacing.height) };
}

long TableView::rowAtPoint(Point point) const
{
    if (m_rowCount == 0 || point.y < 0 || point.y >= m_rowOffsets.back())
        return -1;
    auto it = std::upper_bound(m_rowOffsets.begin(), m_rowOffsets.end() - 1, point.y);
    return static_cast<long>(it - m_rowOffsets.begin()) - 1;
}

long TableView::columnAtPoint(Point point) const
{
    for (long c = 0; c < numberOfColumns(); ++c) {
        Rect r = rectOfColumn(c);
        if (r.width() > 0 && point.x >= r.minX() && point.x < r.maxX())
            return c;
    }
    return -1;
}

Range TableView::rowsInRect(Rect rect) const
{
    if (m_rowCount == 0 || rect.height() <= 0)
        return { 0, 0 };
    long first = rowAtPoint({ 0, std::max(0.0, rect.minY()) });
    if (first < 0)
        return { 0, 0 };
    long last = rowAtPoint({ 0, std::min(rect.maxY(), m_rowOffsets.back()) - 1e-9 });
    if (last < 0)
        last = m_rowCount - 1;
    return { first, last - first + 1 };
}

void TableView::scrollRowToVisible(long row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    scrollRectToVisible(rectOfRow(row));
}

// Cells and rows.

void TableView::registerViewFactory(std::string identifier, ViewFactory factory)
{
    m_factories[std::move(identifier)] = std::move(factory);
}

std::shared_ptr<View> TableView::makeViewWithIdentifier(std::string const& identifier, std::shared_ptr<Object> const&)
{
    auto& pool = m_reusable[identifier];
    if (!pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        return view;
    }
    auto factory = m_factories.find(identifier);
    if (factory == m_factories.end())
        return nullptr;
    auto view = factory->second();
    if (view && view->identifier().empty())
        view->setIdentifier(identifier);
    return view;
}

void TableView::recycle(std::shared_ptr<View> const& view)
{
    if (!view || view->identifier().empty() || !m_factories.count(view->identifier()))
        return;
    m_reusable[view->identifier()].push_back(view);
}

std::shared_ptr<View> TableView::viewAtColumn(long column, long row, bool makeIfNecessary)
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= numberOfColumns())
        return nullptr;
    auto it = m_placedRows.find(row);
    auto const& cells = it != m_placedRows.end() ? it->second.cells : makeIfNecessary ? placeRow(row).cells : std::vector<std::shared_ptr<View>> {};
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : nullptr;
}

std::shared_ptr<TableRowView> TableView::rowViewAtRow(long row, bool makeIfNecessary)
{
    if (row < 0 || row >= m_rowCount)
        return nullptr;
    auto it = m_placedRows.find(row);
    if (it != m_placedRows.end())
        return it->second.rowView;
    return makeIfNecessary ? placeRow(row).rowView : nullptr;
}

long TableView::rowForView(View const& view) const
{
    for (auto const& [row, placed] : m_placedRows) {
        if (view.isDescendantOf(*placed.rowView))
            return row;
    }
    return -1;
}

long TableView::columnForView(View const& view) const
{
    for (auto const& [row, placed] : m_placedRows) {
        for (std::size_t c = 0; c < placed.cells.size(); ++c) {
            if (placed.cells[c] && view.isDescendantOf(*placed.cells[c]))
                return static_cast<long>(c);
        }
    }
    return -1;
}

std::shared_ptr<View> TableView::makeCell(TableColumn* column, long row)
{
    auto delegate = this->delegate();
    auto cell = delegate ? delegate->viewForTableColumn(*this, column, row) : nullptr;
    if (auto* tableCell = dynamic_cast<TableCellView*>(cell.get())) {
        if (auto source = dataSource())
            tableCell->setObjectValue(source->objectValueForTableColumn(*this, column, row));
    }
    return cell;
}

std::shared_ptr<TableRowView> TableView::makeRowView(long row)
{
    auto delegate = this->delegate();
    return delegate ? delegate->rowViewForRow(*this, row) : nullptr;
}

void TableView::rowViewAdded(TableRowView& rowView, long row)
{
    if (auto delegate = this->delegate())
        delegate->didAddRowView(*this, rowView, row);
}

void TableView::rowViewRemoved(TableRowView& rowView, long row)
{
    if (auto delegate = this->delegate())
        delegate->didRemoveRowView(*this, rowView, row);
}

std::optional<double> TableView::customHeightOfRow(long row)
{
    auto delegate = this->delegate();
    return delegate ? delegate->heightOfRow(*this, row) : std::nullopt;
}

bool TableView::isGroupRow(long row)
{
    auto delegate = this->delegate();
    return delegate && delegate->isGroupRow(*this, row);
}

bool TableView::shouldSelectRow(long row)
{
    auto delegate = this->delegate();
    return !delegate || delegate->shouldSelectRow(*this, row);
}

std::optional<IndexSet> TableView::proposedSelection(IndexSet const& proposal)
{
    auto delegate = this->delegate();
    return delegate ? delegate->selectionIndexesForProposedSelection(*this, proposal) : std::nullopt;
}

void TableView::postSelectionDidChange()
{
    Notification notification { .name = kSelectionDidChangeNotification, .sender = this, .userInfo = {}, .object = {} };
    if (auto delegate = this->delegate())
        delegate->selectionDidChange(notification);
    NotificationCenter::defaultCenter().post(notification);
}

TableView::PlacedRow& TableView::placeRow(long row)
{
    auto existing = m_placedRows.find(row);
    if (existing != m_placedRows.end())
        return existing->second;
    PlacedRow placed;
    placed.rowView = makeRowView(row);
    if (!placed.rowView)
        placed.rowView = TableRowView::make();
    placed.rowView->setGroupRowStyle(isGroupRow(row));
    placed.rowView->setSelected(isRowSelected(row));
    placed.rowView->setFrame(rectOfRow(row));
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        auto* column = m_columns[c].get();
        std::shared_ptr<View> cell;
        if (!column->isHidden())
            cell = makeCell(column, row);
        if (cell) {
            cell->setFrame(frameOfCellAtColumn(static_cast<long>(c), row));
            placed.rowView->addSubview(cell);
        }
        placed.cells.push_back(cell);
    }
    auto& stored = m_placedRows[row] = std::move(placed);
    addSubview(stored.rowView);
    rowViewAdded(*stored.rowView, row);
    return stored;
}

void TableView::unplaceRow(long row)
{
    auto it = m_placedRows.find(row);
    if (it == m_placedRows.end())
        return;
    auto placed = std::move(it->second);
    m_placedRows.erase(it);
    // Taking a subview away lays the table out again, which must not place the row anew.
    bool wasTiling = std::exchange(m_tiling, true);
    placed.rowView->removeFromSuperview();
    m_tiling = wasTiling;
    rowViewRemoved(*placed.rowView, row);
    for (auto const& cell : placed.cells) {
        if (cell) {
            cell->removeFromSuperview();
            recycle(cell);
        }
    }
}

void TableView::unplaceAllRows()
{
    while (!m_placedRows.empty())
        unplaceRow(m_placedRows.rbegin()->first);
}

void TableView::resizeToFitRows()
{
    // Only a document view follows its rows; elsewhere the table keeps the frame it was given.
    auto clip = std::dynamic_pointer_cast<ClipView>(superview());
    if (!clip || !translatesAutoresizingMaskIntoConstraints())
        return;
    double height = std::max(m_rowOffsets.empty() ? 0 : m_rowOffsets.back(), clip->bounds().height());
    double width = std::max({ frame().width(), columnX(numberOfColumns()), clip->bounds().width() });
    setFrameSize({ width, height });
}

// Places the rows that show and takes away the others.
void TableView::tile()
{
    if (m_tiling)
        return;
    m_tiling = true;
    resizeToFitRows();
    Range visible { 0, m_rowCount };
    if (std::dynamic_pointer_cast<ClipView>(superview()))
        visible = rowsInRect(visibleRect());
    std::vector<long> leaving;
    for (auto const& [row, placed] : m_placedRows) {
        if (row < visible.location || row >= visible.location + visible.length)
            leaving.push_back(row);
    }
    for (long row : leaving)
        unplaceRow(row);
    for (long long row = visible.location; row < visible.location + visible.length; ++row)
        placeRow(static_cast<long>(row));
    for (auto& [row, placed] : m_placedRows)
        placed.rowView->setFrame(rectOfRow(row));
    m_tiling = false;
    display();
}

void TableView::display()
{
    drawGridInClipRect(visibleRect());
    for (auto& [row, placed] : m_placedRows)
        placed.rowView->display();
}

void TableView::drawGridInClipRect(Rect clipRect)
{
    // A window that keeps redrawing would otherwise grow the record without end.
    if (m_drawnGridRects.size() >= kRecordedDrawings)
        m_drawnGridRects.erase(m_drawnGridRects.begin());
    m_drawnGridRects.push_back(clipRect);
    auto context = GraphicsContext::current();
    if (!context || m_gridStyleMask == TableViewGridLineStyle::None || clipRect.isEmpty())
        return;
    context->save();
    context->clipToRect(clipRect);
    context->setFillColor(m_gridColor);
    bool solid = hasFlags(m_gridStyleMask, TableViewGridLineStyle::SolidHorizontal);
    if (solid || hasFlags(m_gridStyleMask, TableViewGridLineStyle::DashedHorizontal)) {
        auto line = [&](double bottom) {
            if (solid) {
                context->fillRect({ clipRect.minX(), bottom - 1, clipRect.width(), 1 });
                return;
            }
            for (double x = clipRect.minX(); x < clipRect.maxX(); x += 4)
                context->fillRect({ x, bottom - 1, 2, 1 });
        };
        double bottom = 0;
        for (std::size_t row = 1; row < m_rowOffsets.size(); ++row) {
            bottom = m_rowOffsets[row];
            if (bottom >= clipRect.minY() && bottom - 1 <= clipRect.maxY())
                line(bottom);
        }
        // Below the last row the lines go on at the standard height.
        double step = m_rowHeight + m_intercellSpacing.height;
        if (step >= 1) {
            double first = std::max(1.0, std::ceil((clipRect.minY() - bottom) / step));
            for (double y = bottom + first * step; y <= clipRect.maxY() + 1; y += step)
                line(y);
        }
    }
    if (hasFlags(m_gridStyleMask, TableViewGridLineStyle::SolidVertical)) {
        for (long c = 1; c <= numberOfColumns(); ++c) {
            double x = columnX(c) - m_intercellSpacing.width / 2;
            if (x >= clipRect.minX() - 1 && x <= clipRect.maxX())
                context->fillRect({ x - 0.5, clipRect.minY(), 1, clipRect.height() });
        }
    }
    context->restore();
}

void TableView::draw(Rect dirtyRect)
{
    auto& context = drawing::currentContext();
    context.setFillColor(m_backgroundColor);
    context.fillRect(dirtyRect);
    if (m_alternatingRows) {
        context.setFillColor(Color::alternatingContentBackgroundColor());
        double step = m_rowHeight + m_intercellSpacing.height;
        double bottom = m_rowOffsets.empty() ? 0 : m_rowOffsets.back();
        for (std::size_t row = 1; row + 1 < m_rowOffsets.size(); row += 2)
            context.fillRect({ dirtyRect.minX(), m_rowOffsets[row], dirtyRect.width(), m_rowOffsets[row + 1] - m_rowOffsets[row] });
        // The stripes go on below the rows, in step with them.
        std::size_t next = m_rowOffsets.size() > 0 ? m_rowOffsets.size() - 1 : 0;
        if (step >= 1) {
            for (double y = bottom + (next % 2 == 1 ? 0 : step); y < dirtyRect.maxY(); y += 2 * step)
                context.fillRect({ dirtyRect.minX(), y, dirtyRect.width(), step });
        }
    }
    drawGridInClipRect(dirtyRect);
}

void TableView::drawRowDecorations(TableRowView&, long)
{
}

void TableView::layout()
{
    View::layout();
    tile();
}

long TableView::countRows()
{
    auto source = dataSource();
    return source ? std::max(0L, source->numberOfRowsInTableView(*this)) : 0;
}

void TableView::rebuildRows()
{
    unplaceAllRows();
    m_placedColumnsHidden.clear();
    for (auto const& column : m_columns)
        m_placedColumnsHidden.push_back(column->isHidden());
    m_rowCount = countRows();
    computeRowOffsets();
    tile();
}

void TableView::reloadData()
{
    rebuildRows();
    IndexSet kept;
    for (long row : m_selection) {
        if (row < m_rowCount)
            kept.insert(row);
    }
    setSelection(std::move(kept));
}

void TableView::reloadDataForRowIndexes(IndexSet const& rows, IndexSet const&)
{
    for (long row : rows) {
        if (!m_placedRows.count(row))
            continue;
        unplaceRow(row);
        placeRow(row);
    }
}

void TableView::noteNumberOfRowsChanged()
{
    m_rowCount = countRows();
    computeRowOffsets();
    std::vector<long> gone;
    for (auto const& [row, placed] : m_placedRows) {
        if (row >= m_rowCount)
            gone.push_back(row);
    }
    for (long row : gone)
        unplaceRow(row);
    tile();
}

void TableView::noteHeightOfRowsWithIndexesChanged(IndexSet const&)
{
    computeRowOffsets();
    tile();
}

// Selection.

void TableView::setSelection(IndexSet rows)
{
    std::erase_if(rows, [this](long row) { return row < 0 || row >= m_rowCount; });
    if (rows == m_selection)
        return;
    m_selection = std::move(rows);
    for (auto& [row, placed] : m_placedRows)
        placed.rowView->setSelected(isRowSelected(row));
    postSelectionDidChange();
    didChangeValueForKey("selectedRowIndexes");
}

void TableView::selectRowIndexes(IndexSet rows, bool byExtendingSelection)
{
    if (byExtendingSelection)
        rows.insert(m_selection.begin(), m_selection.end());
    if (!rows.empty())
        m_anchorRow = *rows.begin();
    setSelection(std::move(rows));
}

void TableView::deselectRow(long row)
{
    auto rows = m_selection;
    rows.erase(row);
    setSelection(std::move(rows));
}

void TableView::deselectAll(std::shared_ptr<Object> const&)
{
    setSelection({});
}

void TableView::selectAll(std::shared_ptr<Object> const&)
{
    if (!m_allowsMultipleSelection)
        return;
    IndexSet all;
    for (long row = 0; row < m_rowCount; ++row)
        all.insert(row);
    selectByUser(all);
}

void TableView::selectByUser(IndexSet proposal)
{
    std::erase_if(proposal, [this](long row) { return row < 0 || row >= m_rowCount || !shouldSelectRow(row); });
    if (auto changed = proposedSelection(proposal))
        proposal = *changed;
    if (proposal.empty() && !m_allowsEmptySelection)
        return;
    setSelection(std::move(proposal));
}

void TableView::clickRow(long row, ModifierFlags modifiers)
{
    if (row < 0 || row >= m_rowCount) {
        selectByUser({});
        return;
    }
    IndexSet proposal { row };
    bool multiple = m_allowsMultipleSelection;
    if (multiple && hasFlags(modifiers, ModifierFlags::Shift) && m_anchorRow >= 0) {
        proposal = m_selection;
        for (long r = std::min(m_anchorRow, row); r <= std::max(m_anchorRow, row); ++r)
            proposal.insert(r);
    } else if (multiple && hasFlags(modifiers, ModifierFlags::Command)) {
        proposal = m_selection;
        if (!proposal.erase(row))
            proposal.insert(row);
        m_anchorRow = row;
    } else {
        m_anchorRow = row;
    }
    auto previous = Event::currentModifierFlags();
    Event::setCurrentModifierFlags(modifiers);
    selectByUser(std::move(proposal));
    Event::setCurrentModifierFlags(previous);
    if (!m_action.isNull()) {
        m_clickedRow = row;
        Application::shared()->sendAction(m_action, target(), sharedAs<Object>());
        m_clickedRow = -1;
    }
}

void TableView::doubleClickRow(long row)
{
    clickRow(row);
    if (m_doubleAction.isNull())
        return;
    m_clickedRow = row;
    m_clickedColumn = 0;
    Application::shared()->sendAction(m_doubleAction, target(), sharedAs<Object>());
    m_clickedRow = -1;
    m_clickedColumn = -1;
}

void TableView::mouseDown(Event const& event)
{
    Point local = convertPointFromView(event.locationInWindow(), nullptr);
    long row = rowAtPoint(local);
    if (event.clickCount() >= 2)
        doubleClickRow(row);
    else
        clickRow(row, event.modifierFlags());
}

std::shared_ptr<Menu> TableView::menuForEvent(Event const& event)
{
    auto menu = View::menuForEvent(event);
    if (!menu)
        return nullptr;
    Point local = convertPointFromView(event.locationInWindow(), nullptr);
    m_clickedRow = rowAtPoint(local);
    m_clickedColumn = columnAtPoint(local);
    // The menu's delegate and validation read the clicked row; it is cleared once the
    // chosen action has run.
    popUpContextMenu(menu, [weak = weakAs<TableView>()] {
        if (auto table = weak.lock()) {
            table->m_clickedRow = -1;
            table->m_clickedColumn = -1;
        }
    });
    return nullptr;
}

// Dragging.

void TableView::setDraggingSourceOperationMask(DragOperation mask, bool local)
{
    (local ? m_localDragMask : m_externalDragMask) = mask;
}

bool TableView::writeRows(IndexSet const& rows, Pasteboard& pasteboard)
{
    auto source = dataSource();
    return source && source->writeRowsWithIndexes(*this, rows, pasteboard);
}

std::unique_ptr<DraggingSession> TableView::dragRows(IndexSet const& rows)
{
    auto session = std::make_unique<DraggingSession>(m_localDragMask, weakAs<Object>());
    session->pasteboard()->clearContents();
    if (!writeRows(rows, *session->pasteboard()))
        return nullptr;
    return session;
}

std::pair<long, TableViewDropOperation> TableView::dropTargetAtPoint(Point point) const
{
    long row = rowAtPoint(point);
    if (row < 0)
        return { m_rowCount, TableViewDropOperation::Above };
    Rect r = rectOfRow(row);
    double quarter = r.height() / 4;
    if (point.y < r.minY() + quarter)
        return { row, TableViewDropOperation::Above };
    if (point.y >= r.maxY() - quarter)
        return { row + 1, TableViewDropOperation::Above };
    return { row, TableViewDropOperation::On };
}

void TableView::setDropRow(long row, TableViewDropOperation operation)
{
    m_retargetedDrop = std::make_pair(row, operation);
}

DragOperation TableView::validateDropAt(DraggingInfo const& info, long row, TableViewDropOperation operation)
{
    auto source = dataSource();
    return source ? source->validateDrop(*this, info, row, operation) : DragOperation::None;
}

bool TableView::acceptDropAt(DraggingInfo const& info, long row, TableViewDropOperation operation)
{
    auto source = dataSource();
    return source && source->acceptDrop(*this, info, row, operation);
}

DragOperation TableView::draggingEntered(DraggingInfo const& info)
{
    return draggingUpdated(info);
}

DragOperation TableView::draggingUpdated(DraggingInfo const& info)
{
    m_retargetedDrop.reset();
    auto [row, operation] = dropTargetAtPoint(convertPointFromView(info.draggingLocation(), nullptr));
    auto answer = validateDropAt(info, row, operation);
    if (!m_retargetedDrop)
        m_retargetedDrop = std::make_pair(row, operation);
    return answer;
}

bool TableView::performDragOperation(DraggingInfo const& info)
{
    auto target = m_retargetedDrop.value_or(dropTargetAtPoint(convertPointFromView(info.draggingLocation(), nullptr)));
    m_retargetedDrop.reset();
    return acceptDropAt(info, target.first, target.second);
}

std::any TableView::valueForKey(std::string const& key) const
{
    if (key == "sortDescriptors")
        return m_sortDescriptors;
    if (key == "selectedRowIndexes")
        return m_selection;
    return View::valueForKey(key);
}

void TableView::describeProperties(std::vector<std::string>& parts) const
{
    parts.push_back("rows=" + std::to_string(m_rowCount));
    if (!m_selection.empty()) {
        std::string selected = "selected=";
        bool first = true;
        for (long row : m_selection) {
            selected += (first ? "" : ",") + std::to_string(row);
            first = false;
        }
        parts.push_back(selected);
    }
}


}
