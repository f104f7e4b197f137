#include "kit/charts/ChartText.h"

#include "kit/ui/GraphicsContext.h"
#include "kit/ui/TextRenderer.h"

namespace kit::charts {

namespace {

// Room beyond the measured box, so that glyphs reaching past their advance are not cut.
constexpr double kOverhang = 1;

}

Size ChartText::size(std::string_view text, Font const& font)
{
    if (text.empty())
        return {};
    return { TextRenderer::widthOf(text, font), TextRenderer::lineHeightOf(font) };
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
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    ParagraphStyle line;
    line.lineBreakMode = LineBreakMode::ByClipping;
    attributes.paragraphStyle = line;
    where.size.width += kOverhang;
    where.size.height += kOverhang;
    context.drawAttributedString(AttributedString(std::string(text), attributes), where);
}

Size ChartText::size(AttributedString const& text)
{
    return TextRenderer::sizeOf(text);
}

void ChartText::draw(GraphicsContext& context, AttributedString const& text, Rect rect)
{
    context.drawAttributedString(text, rect);
}

}
