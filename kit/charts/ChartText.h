#pragma once

#include <string_view>

#include "kit/foundation/Geometry.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

namespace kit {
class GraphicsContext;
}

namespace kit::charts {

// Where a line of text sits against the point it is drawn at, as fractions of its box: {0, 0}
// puts the box's top left at the point, {0.5, 1} its bottom centre (chart coordinates, y down).
struct TextPlacement {
    double x = 0;
    double y = 0;
    static constexpr TextPlacement topLeft() { return { 0, 0 }; }
    static constexpr TextPlacement topCenter() { return { 0.5, 0 }; }
    static constexpr TextPlacement bottomCenter() { return { 0.5, 1 }; }
    static constexpr TextPlacement center() { return { 0.5, 0.5 }; }
    static constexpr TextPlacement leftMiddle() { return { 0, 0.5 }; }
    static constexpr TextPlacement rightMiddle() { return { 1, 0.5 }; }
    static constexpr TextPlacement bottomRight() { return { 1, 1 }; }
};

// The one line texts of a chart (axis labels, values, legend labels, the no-data text): measured
// and drawn the way the rest of the interface measures and draws text.
class ChartText {
public:
    static Size size(std::string_view text, Font const& font);
    // Draws `text` on one line with its box placed at `point`; empty text draws nothing.
    static void draw(GraphicsContext& context, std::string_view text, Font const& font, Color const& color, Point point,
        TextPlacement placement = TextPlacement::topLeft());
    // The box the text takes when drawn so.
    static Rect box(std::string_view text, Font const& font, Point point, TextPlacement placement);

    // Attributed text, in its natural size, drawn upright into `rect` of the current user space
    // (flipped or not) from its top left.
    static Size size(AttributedString const& text);
    static void draw(GraphicsContext& context, AttributedString const& text, Rect rect);
};

}
