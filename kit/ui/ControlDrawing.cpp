#include "kit/ui/ControlDrawing.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "kit/foundation/Fatal.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/TextRenderer.h"

namespace kit::drawing {

namespace {

// File images are read once per path and thread; a table shows the same icons on many rows.
std::optional<Image> fileImage(std::string const& path)
{
    constexpr std::size_t kRemembered = 64;
    thread_local std::map<std::string, std::optional<Image>> loaded;
    if (auto found = loaded.find(path); found != loaded.end())
        return found->second;
    if (loaded.size() >= kRemembered)
        loaded.clear();
    auto image = Image::fromPNGFile(path);
    std::optional<Image> kept;
    if (image)
        kept = *image;
    loaded.emplace(path, kept);
    return kept;
}

std::optional<Image> pixelsFor(Image const& image)
{
    if (image.hasPixels())
        return image;
    switch (image.source()) {
    case Image::Source::Named:
        if (auto registered = Image::named(image.name()); registered && registered->hasPixels())
            return registered->withTemplate(image.isTemplate() || registered->isTemplate());
        return std::nullopt;
    case Image::Source::File:
        if (auto loaded = fileImage(image.name()))
            return loaded->withTemplate(image.isTemplate());
        return std::nullopt;
    case Image::Source::SystemSymbol:
    case Image::Source::Pixels:
        return std::nullopt;
    }
    return std::nullopt;
}

}

GraphicsContext& currentContext()
{
    auto context = GraphicsContext::current();
    KIT_ASSERT(context, "drawing needs a current graphics context");
    return *context;
}

Color controlFaceColor()
{
    return Color::dynamic("controlFace", { 1, 1, 1, 1 }, { 0.396, 0.396, 0.396, 1 });
}

Color controlBorderColor()
{
    return Color::dynamic("controlBorder", { 0, 0, 0, 0.2 }, { 1, 1, 1, 0.12 });
}

Color pressedFaceColor()
{
    return Color::dynamic("pressedFace", { 0.85, 0.85, 0.85, 1 }, { 0.5, 0.5, 0.5, 1 });
}

Rect centredRect(Size size, Rect rect)
{
    return { rect.minX() + (rect.width() - size.width) / 2, rect.minY() + (rect.height() - size.height) / 2, size.width, size.height };
}

void drawBezel(GraphicsContext& context, Rect rect, double radius, Color const& fill, Color const& border)
{
    if (rect.isEmpty())
        return;
    context.save();
    radius = std::min({ radius, rect.width() / 2, rect.height() / 2 });
    context.setFillColor(fill);
    context.fill(BezierPath::roundedRect(rect, radius, radius));
    Rect inner = rect.insetBy(0.5, 0.5);
    if (!inner.isEmpty()) {
        double innerRadius = std::max(0.0, radius - 0.5);
        context.setStrokeColor(border);
        context.setLineWidth(1);
        context.stroke(BezierPath::roundedRect(inner, innerRadius, innerRadius));
    }
    context.restore();
}

void drawTextLine(GraphicsContext& context, std::string const& text, Font const& font, Color const& color, Rect rect,
    TextAlignment alignment, LineBreakMode mode)
{
    if (text.empty() || rect.isEmpty())
        return;
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    // One line: wrapping modes clip instead of breaking.
    bool wraps = mode == LineBreakMode::ByWordWrapping || mode == LineBreakMode::ByCharWrapping;
    attributes.paragraphStyle = ParagraphStyle { .alignment = alignment, .lineBreakMode = wraps ? LineBreakMode::ByClipping : mode };
    double height = font.lineHeight();
    Rect line { rect.minX(), rect.minY() + (rect.height() - height) / 2, rect.width(), height };
    context.save();
    context.clipToRect(rect);
    context.drawAttributedString(AttributedString(text, attributes), line);
    context.restore();
}

void drawImage(GraphicsContext& context, Image const& image, Rect rect, Color const& tint, double alpha)
{
    if (rect.isEmpty())
        return;
    if (auto pixels = pixelsFor(image)) {
        if (pixels->isTemplate())
            context.drawTintedImage(*pixels, rect, tint, alpha);
        else
            context.drawImage(*pixels, rect, alpha);
        return;
    }
    double side = std::min(rect.width(), rect.height());
    Rect square = centredRect({ side, side }, rect).insetBy(side * 0.1, side * 0.1);
    if (square.isEmpty())
        return;
    context.save();
    context.setStrokeColor(tint.withAlphaComponent(tint.components().alpha * alpha));
    context.setFillColor(tint.withAlphaComponent(tint.components().alpha * alpha));
    double strokeFactor = image.symbolConfiguration() ? image.symbolConfiguration()->strokeFactor() : 1.0;
    context.setLineWidth(std::max(1.0, side / 16 * strokeFactor));
    double radius = square.width() / 5;
    context.stroke(BezierPath::roundedRect(square, radius, radius));
    double dot = square.width() / 4;
    context.fill(BezierPath::oval(centredRect({ dot, dot }, square)));
    context.restore();
}

void drawCheckmark(GraphicsContext& context, Rect rect, Color const& color)
{
    context.save();
    BezierPath path;
    bool flipped = context.isFlipped();
    auto at = [&](double fx, double fy) {
        // Fractions of the rectangle from its visual top left.
        double y = flipped ? rect.minY() + fy * rect.height() : rect.maxY() - fy * rect.height();
        return Point { rect.minX() + fx * rect.width(), y };
    };
    path.moveTo(at(0.22, 0.52));
    path.lineTo(at(0.42, 0.72));
    path.lineTo(at(0.78, 0.28));
    context.setStrokeColor(color);
    context.setLineWidth(std::max(1.5, rect.width() / 7));
    context.stroke(path);
    context.restore();
}

void drawDisclosureTriangle(GraphicsContext& context, Rect rect, bool expanded, Color const& color)
{
    double side = std::min(rect.width(), rect.height()) * 0.6;
    Rect box = centredRect({ side, side }, rect);
    bool flipped = context.isFlipped();
    double top = flipped ? box.minY() : box.maxY();
    double bottom = flipped ? box.maxY() : box.minY();
    double middle = (box.minY() + box.maxY()) / 2;
    BezierPath path;
    if (expanded) {
        path.moveTo({ box.minX(), top });
        path.lineTo({ box.maxX(), top });
        path.lineTo({ (box.minX() + box.maxX()) / 2, bottom });
    } else {
        path.moveTo({ box.minX() + side * 0.15, box.minY() });
        path.lineTo({ box.maxX() - side * 0.15, middle });
        path.lineTo({ box.minX() + side * 0.15, box.maxY() });
    }
    path.close();
    context.save();
    context.setFillColor(color);
    context.fill(path);
    context.restore();
}

void drawChevron(GraphicsContext& context, Point centre, double size, bool up, Color const& color)
{
    // Up on screen: towards maxY unless flipped.
    double direction = (up != context.isFlipped()) ? 1 : -1;
    BezierPath path;
    path.moveTo({ centre.x - size / 2, centre.y - direction * size / 4 });
    path.lineTo({ centre.x, centre.y + direction * size / 4 });
    path.lineTo({ centre.x + size / 2, centre.y - direction * size / 4 });
    context.save();
    context.setStrokeColor(color);
    context.setLineWidth(1.5);
    context.stroke(path);
    context.restore();
}

}
