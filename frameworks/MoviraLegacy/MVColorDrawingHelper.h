#pragma once

#include <optional>

#include "kit/ui/Color.h"
#include "kit/ui/Image.h"

// Small coloured dots that stand for a project or a chart's data set beside a text: in a
// timeline's detail popover, a list's row, a menu item.
class MVColorDrawingHelper {
public:
    // A round dot of `dimensions` points across in `color`. The image is as wide as the dot and
    // taller by the offset's amount: a negative `yOffset` leaves that room above the dot, so
    // that centred on a line of text the dot sits lower, a positive one below it. A dynamic
    // colour is drawn in its light variant. None for a size that is not a positive finite
    // number, or an offset that is not finite.
    static std::optional<kit::Image> imageWithDotOfColor(kit::Color const& color, double dimensions, double yOffset = 0);
};
