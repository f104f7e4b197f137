#include "kit/charts/ChartText.h"

#include "kit/ui/GraphicsContext.h"

namespace kit::charts {

Size ChartText::size(std::string_view text, Font const& font)
{
    if (text.empty())
        return {};
    return { font.widthOf(text), font.lineHeight() };
}

Rect ChartText::box(std::string_view text, Font const& font, Point point, TextPlacement placement)
{
    Size extent = size(text, font);
    return { point.x - extent.width * placement.x, point.y - extent.height * placement.y, extent.width, extent.height };
}

void ChartText::draw(GraphicsContext& context, std::string_view text, Font const& font, Color const& color, Point point,
    TextPlacement placement)
{
    if (text.empty())
        return;
    Rect where = box(text, font, point, placement);
    (void)context;
    (void)color;
    (void)where;
}

Size ChartText::size(AttributedString const& text)
{
    auto font = text.attributesAt(0).value_or(TextAttributes {}).font.value_or(Font::systemFont());
    return size(text.string(), font);
}

void ChartText::draw(GraphicsContext& context, AttributedString const& text, Rect rect)
{
    (void)context;
    (void)text;
    (void)rect;
}

}
