#include "kit/ui/TableRowView.h"

#include "kit/ui/TableCellView.h"
#include "kit/ui/TableHeaderView.h"

namespace kit {

std::shared_ptr<TableRowView> TableRowView::make(Rect frame)
{
    return std::make_shared<TableRowView>(frame);
}

std::shared_ptr<TableCellView> TableCellView::make(Rect frame)
{
    return std::make_shared<TableCellView>(frame);
}

std::shared_ptr<TableHeaderView> TableHeaderView::make()
{
    return std::make_shared<TableHeaderView>();
}

TableHeaderView::TableHeaderView() : View({ 0, 0, 0, kDefaultHeight }) { }

void TableRowView::drawSeparatorInRect(Rect rect)
{
    m_drawnSeparators.push_back(rect);
}

void TableRowView::display()
{
    Rect b = bounds();
    drawSeparatorInRect({ b.minX(), isFlipped() ? b.maxY() - 1 : b.minY(), b.width(), 1 });
}

void TableRowView::describeProperties(std::vector<std::string>& parts) const
{
    if (m_selected)
        parts.push_back("selected");
    if (m_groupRowStyle)
        parts.push_back("group");
}

}
