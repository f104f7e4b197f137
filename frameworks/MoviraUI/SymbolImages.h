#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Image.h"

// Images the main program's toolbars, panes and menus make from the platform's symbols, and
// images tinted in a project's colour.

// The symbol's scale, by the raw values the callers pass (0 small, 1 medium, 2 large).
enum class CustomSymbolScale : int { Small = 0, Medium = 1, Large = 2 };

// Whether a symbol image is as large as its scale makes it, or drawn into a frame of exactly
// its point size on each side, whatever the scale, so that a row of toolbar buttons lines up.
enum class SymbolFrame { Natural, FixedSize };

// The platform's symbol of that name as a template image, with the accessibility description
// (none leaves it without one), at the point size (none, or a size that is not a positive
// finite number, takes the system font's), weight and scale. A name the platform does not
// offer gives what `fallback` gives, asked only then; without a fallback, none.
std::optional<kit::Image> fromSystemSymbolName(std::string_view symbolName, std::optional<std::string> const& accessibilityDescription,
    std::optional<double> pointSize, kit::FontWeight weight, CustomSymbolScale scale, SymbolFrame wrapWithFixedSize,
    std::function<std::optional<kit::Image>()> const& fallback = {});

// The image in one colour: every pixel takes `tint`, keeping its own opacity; a symbol or an
// image that has no pixels here draws its placeholder in `tint`. The result is not a template
// image (it keeps its colour) and has the image's size, at its scale (a pixel image) or at the
// main screen's. A dynamic tint is taken in its light variant. None when it cannot be drawn.
std::optional<kit::Image> tintedWith(kit::Image const& image, kit::Color const& tint);
