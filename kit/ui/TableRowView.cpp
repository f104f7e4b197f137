#include "kit/ui/TableRowView.h"

#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/TableCellView.h"
#include "kit/ui/TableView.h"

namespace kit {

std::shared_ptr<TableRowView> TableRowView::make(Rect frame)
{
    return std::make_shared<TableRowView>(frame);
}

std::shared_ptr<TableCellView> TableCellView::make(Rect frame)
{
    return std::make_shared<TableCellView>(frame);
}

void TableRowView::drawSeparatorInRect(Rect rect)
{
    if (m_drawnSeparators.size() >= kRecordedDrawings)
        m_drawnSeparators.erase(m_drawnSeparators.begin());
    m_drawnSeparators.push_back(rect);
    auto context = GraphicsContext::current();
    auto table = std::dynamic_pointer_cast<TableView>(superview());
    if (!context || !table)
        return;
    auto grid = table->gridStyleMask();
    if (!hasFlags(grid, TableViewGridLineStyle::SolidHorizontal) && !hasFlags(grid, TableViewGridLineStyle::DashedHorizontal))
        return;
    context->setFillColor(table->gridColor());
    context->fillRect(rect);
}

void TableRowView::display()
{
    Rect b = bounds();
    drawSeparatorInRect({ b.minX(), isFlipped() ? b.maxY() - 1 : b.minY(), b.width(), 1 });
}

void TableRowView::draw(Rect)
{
    auto& context = drawing::currentContext();
    Rect b = bounds();
    if (m_selected) {
        context.setFillColor(m_emphasized ? Color::selectedContentBackgroundColor() : Color::unemphasizedSelectedContentBackgroundColor());
        context.fillRect(b);
    } else if (m_groupRowStyle) {
        context.setFillColor(Color::headerBackgroundColor());
        context.fillRect(b);
    }
    if (auto table = std::dynamic_pointer_cast<TableView>(superview()))
        table->drawRowDecorations(*this, table->rowForView(*this));
    display();
}

void TableRowView::describeProperties(std::vector<std::string>& parts) const
{
    if (m_selected)
        parts.push_back("selected");
    if (m_groupRowStyle)
        parts.push_back("group");
}

}
