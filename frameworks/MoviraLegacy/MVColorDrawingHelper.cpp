#include "frameworks/MoviraLegacy/MVColorDrawingHelper.h"

#include <cmath>

#include "kit/ui/BezierPath.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Screen.h"

std::optional<kit::Image> MVColorDrawingHelper::imageWithDotOfColor(kit::Color const& color, double dimensions, double yOffset)
{
    if (!std::isfinite(dimensions) || dimensions <= 0 || !std::isfinite(yOffset))
        return std::nullopt;
    kit::Size size { dimensions, dimensions + std::abs(yOffset) };
    // The drawing's origin is at the lower left: a positive offset lifts the dot.
    kit::Rect dot { 0, std::max(0.0, yOffset), dimensions, dimensions };
    auto image = kit::Image::drawn(size, kit::Screen::mainBackingScaleFactor(), [&](kit::GraphicsContext& context) {
        context.setFillColor(color);
        context.fill(kit::BezierPath::oval(dot));
    });
    if (!image.ok())
        return std::nullopt;
    return image.value();
}
