#pragma once

#include <string>

#include "kit/foundation/Geometry.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"

namespace kit {

class GraphicsContext;

// The shapes the platform's views are drawn from, shared so that a checkbox in a table and
// one in an alert look alike. Every function draws into the given context in its current user
// space and leaves its state as it found it.
namespace drawing {

// The context views draw into; drawing outside a view's draw() is a programming error.
GraphicsContext& currentContext();

// The colours of a control face in the context's appearance: the face, its border, and the
// face of a pressed or chosen control.
Color controlFaceColor();
Color controlBorderColor();
Color pressedFaceColor();

// A rounded face filled and outlined within `rect` (the outline half a point inside it).
void drawBezel(GraphicsContext& context, Rect rect, double radius, Color const& fill, Color const& border);

// One line of text in `rect`, centred vertically, aligned and cut as given.
void drawTextLine(GraphicsContext& context, std::string const& text, Font const& font, Color const& color, Rect rect,
    TextAlignment alignment = TextAlignment::Left, LineBreakMode mode = LineBreakMode::ByTruncatingTail);

// An image fitted into `rect`: pixels as they are, a template image in `tint`; a named image
// draws the registered image's pixels, a file image the PNG at its path. An image without
// pixels to draw (a system symbol, a name nobody registered, a missing file) draws the neutral
// placeholder: a rounded square outlined in `tint` with a dot at its centre, so a missing
// picture shows as a picture and never as empty space or as some other picture. A symbol's
// weight thickens or thins the outline.
void drawImage(GraphicsContext& context, Image const& image, Rect rect, Color const& tint, double alpha = 1.0);

// A checkmark, a dash or a dot, in white, for a checkbox or radio button face of `rect`.
void drawCheckmark(GraphicsContext& context, Rect rect, Color const& color);
// A small triangle: pointing right, or down when `expanded`.
void drawDisclosureTriangle(GraphicsContext& context, Rect rect, bool expanded, Color const& color);
// A chevron pointing up (`up`) or down, for pop-up buttons and menus.
void drawChevron(GraphicsContext& context, Point centre, double size, bool up, Color const& color);

// A rectangle of `size` centred in `rect`.
Rect centredRect(Size size, Rect rect);

}

}
