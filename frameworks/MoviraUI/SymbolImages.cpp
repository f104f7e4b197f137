#include "frameworks/MoviraUI/SymbolImages.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SymbolConfiguration.h"

namespace {

kit::SymbolScale platformScale(CustomSymbolScale scale)
{
    switch (scale) {
    case CustomSymbolScale::Small: return kit::SymbolScale::Small;
    case CustomSymbolScale::Medium: return kit::SymbolScale::Medium;
    case CustomSymbolScale::Large: return kit::SymbolScale::Large;
    }
    return kit::SymbolScale::Medium;
}

double drawingScale(kit::Image const& image)
{
    return image.hasPixels() ? image.scale() : kit::Screen::mainBackingScaleFactor();
}

// The symbol in the middle of a square frame of the point size, shrunk to fit when larger.
std::optional<kit::Image> wrappedInFixedSize(kit::Image const& symbol, double side)
{
    kit::Size frame { side, side };
    kit::Size glyph { std::min(side, symbol.size().width), std::min(side, symbol.size().height) };
    auto drawn = kit::Image::drawn(frame, drawingScale(symbol), [&](kit::GraphicsContext& context) {
        kit::drawing::drawImage(context, symbol, kit::drawing::centredRect(glyph, { {}, frame }), kit::Color::black());
    });
    if (!drawn.ok())
        return std::nullopt;
    return drawn.value().withTemplate(true).withAccessibilityDescription(symbol.accessibilityDescription());
}

}

std::optional<kit::Image> fromSystemSymbolName(std::string_view symbolName, std::optional<std::string> const& accessibilityDescription,
    std::optional<double> pointSize, kit::FontWeight weight, CustomSymbolScale scale, SymbolFrame wrapWithFixedSize,
    std::function<std::optional<kit::Image>()> const& fallback)
{
    if (!kit::isKnownSystemSymbol(symbolName))
        return fallback ? fallback() : std::nullopt;
    kit::SymbolConfiguration configuration;
    if (pointSize && std::isfinite(*pointSize) && *pointSize > 0)
        configuration.pointSize = *pointSize;
    configuration.weight = weight;
    configuration.scale = platformScale(scale);
    auto symbol = kit::Image::systemSymbol(std::string(symbolName), accessibilityDescription.value_or(""), configuration);
    if (wrapWithFixedSize == SymbolFrame::FixedSize)
        return wrappedInFixedSize(symbol, configuration.pointSize);
    return symbol;
}

std::optional<kit::Image> tintedWith(kit::Image const& image, kit::Color const& tint)
{
    kit::Size size = image.size();
    auto drawn = kit::Image::drawn(size, drawingScale(image), [&](kit::GraphicsContext& context) {
        // As a template, the image's opacity masks the tint.
        kit::drawing::drawImage(context, image.withTemplate(true), { {}, size }, tint);
    });
    if (!drawn.ok())
        return std::nullopt;
    return drawn.value().withAccessibilityDescription(image.accessibilityDescription());
}
