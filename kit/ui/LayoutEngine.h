#pragma once

#include <optional>

#include "kit/foundation/Geometry.h"
#include "kit/ui/LayoutConstraint.h"

namespace kit {

class View;

// The arithmetic behind constraint layout (see LayoutConstraint for the rules). Positions are
// taken in a superview's layout space: x as in its bounds, y measured downwards.
namespace layout {

enum class Axis { Horizontal, Vertical };

Axis axisOf(LayoutAttribute attribute);

// The frame of `view` (the bounds when it is the container itself) along one axis of the
// container's layout space; none when the two are in different trees.
struct Span {
    double start = 0;
    double length = 0;
};
std::optional<Span> spanIn(View const& container, View const& view, Axis axis);

// The frame the active constraints give `view` in its superview.
Rect frameFromConstraints(View const& view);
Size fittingSize(View const& view);
// `size` after the view's own size constraints to constants.
Size applyOwnSizeConstraints(View const& view, Size size);
// Places every subview of `view` that does not translate its autoresizing mask.
void placeSubviews(View& view);

}

}
