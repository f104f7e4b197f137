#include "kit/charts/ChartText.h"

#include <string>
#include <unordered_map>

#include <fmt/format.h>

#include "kit/ui/GraphicsContext.h"
#include "kit/ui/TextRenderer.h"

namespace kit::charts {

namespace {

// Room beyond the measured box, so that glyphs reaching past their advance are not cut.
constexpr double kOverhang = 1;

// A chart measures the same few labels in the same few fonts again for every layout and every
// frame; a full layout each time would cost most of a frame. The sizes are kept, per thread (the
// interface's), and forgotten all at once when too many were kept.
constexpr std::size_t kMaximumRememberedSizes = 4096;

std::string sizeKey(std::string_view text, Font const& font)
{
    return fmt::format("{}\x1f{}\x1f{}\x1f{}{}\x1f{}\x1f{}", static_cast<int>(TextRenderer::measurement()), font.fontName(),
        font.pointSize(), static_cast<int>(font.weight()), font.hasMonospacedDigits(), font.isMonospaced(), text);
}

}

Size ChartText::size(std::string_view text, Font const& font)
{
    if (text.empty())
        return {};
    thread_local std::unordered_map<std::string, Size> remembered;
    auto key = sizeKey(text, font);
    if (auto found = remembered.find(key); found != remembered.end())
        return found->second;
    if (remembered.size() >= kMaximumRememberedSizes)
        remembered.clear();
    Size size { TextRenderer::widthOf(text, font), TextRenderer::lineHeightOf(font) };
    remembered.emplace(std::move(key), size);
    return size;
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
