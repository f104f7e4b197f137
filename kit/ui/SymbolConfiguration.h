#pragma once

#include <string_view>

#include "kit/foundation/Geometry.h"
#include "kit/ui/Font.h"

namespace kit {

// How large a system symbol is drawn relative to its point size.
enum class SymbolScale { Small, Medium, Large };

// The point size, weight and scale a system symbol image is made at. A symbol is square: its
// side is the point size times the scale's factor (0.8 small, 1 medium, 1.3 large), and a
// heavier weight draws its strokes thicker.
struct SymbolConfiguration {
    static constexpr double kDefaultPointSize = 13;

    double pointSize = kDefaultPointSize;
    FontWeight weight = FontWeight::Regular;
    SymbolScale scale = SymbolScale::Medium;

    Size imageSize() const;
    // How much thicker than at the regular weight strokes are drawn (0.5 ... 2).
    double strokeFactor() const;

    bool operator==(SymbolConfiguration const&) const = default;
};

double symbolScaleFactor(SymbolScale scale);

// Whether the platform offers a symbol of this name (the symbols of its catalogue); an image
// asked for under any other name does not exist.
bool isKnownSystemSymbol(std::string_view name);

}
