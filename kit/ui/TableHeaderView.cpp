#include "kit/ui/TableHeaderView.h"

#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/TableColumn.h"
#include "kit/ui/TableView.h"

namespace kit {

std::shared_ptr<TableHeaderView> TableHeaderView::make()
{
    return std::make_shared<TableHeaderView>();
}

TableHeaderView::TableHeaderView() : View({ 0, 0, 0, kDefaultHeight }) { }

void TableHeaderView::draw(Rect)
{
    auto& context = drawing::currentContext();
    Rect b = bounds();
    context.setFillColor(Color::controlBackgroundColor());
    context.fillRect(b);
    context.setFillColor(Color::separatorColor());
    context.fillRect({ b.minX(), b.maxY() - 1, b.width(), 1 });
    auto table = tableView();
    if (!table)
        return;
    auto const& sort = table->sortDescriptors();
    Font font = Font::systemFont(Font::smallSystemFontSize(), FontWeight::Medium);
    for (long c = 0; c < table->numberOfColumns(); ++c) {
        auto const& column = table->tableColumns()[static_cast<std::size_t>(c)];
        Rect rect = table->rectOfColumn(c);
        if (column->isHidden() || rect.width() <= 0)
            continue;
        Rect cell { rect.minX() + 6, b.minY(), std::max(0.0, rect.width() - 12), b.height() - 1 };
        bool sorted = !sort.empty() && column->sortDescriptorPrototype() && sort.front().key == column->sortDescriptorPrototype()->key;
        if (sorted) {
            drawing::drawChevron(context, { cell.maxX() - 4, cell.minY() + cell.height() / 2 }, 7, sort.front().ascending,
                Color::secondaryLabelColor());
            cell.size.width = std::max(0.0, cell.width() - 12);
        }
        drawing::drawTextLine(context, column->title(), font, Color::secondaryLabelColor(), cell, TextAlignment::Left);
        if (c + 1 < table->numberOfColumns()) {
            context.setFillColor(Color::separatorColor());
            context.fillRect({ rect.maxX() - 0.5, b.minY() + 5, 1, std::max(0.0, b.height() - 10) });
        }
    }
}

}
