#include "kit/ui/SymbolConfiguration.h"

#include <algorithm>
#include <iterator>

namespace kit {

namespace {

// The catalogue, sorted so that a lookup is a binary search.
constexpr std::string_view kKnownSymbols[] = {
    "arrow.clockwise", "arrow.counterclockwise", "arrow.down", "arrow.left", "arrow.right", "arrow.up",
    "bell", "calendar", "calendar.badge.plus", "chart.bar", "chart.pie", "checkmark", "checkmark.circle",
    "chevron.down", "chevron.left", "chevron.right", "chevron.up", "clock", "clock.badge.checkmark",
    "clock.badge.play", "clock.badge.plus", "clock.badge.stop", "cloud", "doc", "doc.on.doc",
    "ellipsis.circle", "envelope", "exclamationmark.octagon", "exclamationmark.triangle", "eye", "eye.circle",
    "eye.slash", "folder", "folder.badge.plus", "gear", "gearshape", "gearshape.2", "info.circle",
    "line.3.horizontal.decrease.circle", "link", "list.bullet", "list.bullet.rectangle", "lock",
    "magnifyingglass", "message", "minus", "minus.circle", "nosign", "pause", "pause.circle", "pencil",
    "person", "person.2", "play", "play.circle", "plus", "plus.circle", "questionmark.circle",
    "square.and.arrow.up", "star", "stop", "stop.circle", "tag", "trash",
};

}

double symbolScaleFactor(SymbolScale scale)
{
    switch (scale) {
    case SymbolScale::Small: return 0.8;
    case SymbolScale::Medium: return 1.0;
    case SymbolScale::Large: return 1.3;
    }
    return 1.0;
}

Size SymbolConfiguration::imageSize() const
{
    double side = pointSize * symbolScaleFactor(scale);
    return { side, side };
}

double SymbolConfiguration::strokeFactor() const
{
    // The raw weights run from -0.8 to 0.62; regular (0) keeps the stroke as it is.
    return std::clamp(1.0 + fontWeightRawValue(weight) * 1.6, 0.5, 2.0);
}

bool isKnownSystemSymbol(std::string_view name)
{
    static_assert(std::is_sorted(std::begin(kKnownSymbols), std::end(kKnownSymbols)), "the catalogue is searched by halves");
    return std::binary_search(std::begin(kKnownSymbols), std::end(kKnownSymbols), name);
}

}
