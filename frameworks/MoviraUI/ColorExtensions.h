#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraUI/MoviraUISettings.h"
#include "kit/ui/Color.h"

class DatabaseReader;

// Colours derived from others (shades for sub-projects and charts) and the colours the program
// hands out to new projects and to applications. A dynamic colour stays dynamic: both of its
// variants change alike.

// Hue, saturation and brightness between 0 and 1, with alpha.
struct HSBComponents {
    double hue = 0, saturation = 0, brightness = 0, alpha = 1;
};
HSBComponents hsbComponents(kit::Color::Components const& rgb);
kit::Color::Components rgbComponents(HSBComponents const& hsb);

// The brightness multiplied by `factor` (0.9 keeps nine tenths of it).
kit::Color darkened(kit::Color const& color, double factor);
// The saturation multiplied by `factor`.
kit::Color desaturated(kit::Color const& color, double factor);
// The colour, then ever darker shades of it, each `step` (0 to 1) less bright than the one
// before, for as long as the shades stay clearly visible (brightness at least kMinimumBrightness).
std::vector<kit::Color> makeRangeOfSimilarColors(kit::Color const& color, double darkeningBy);
inline constexpr double kMinimumSimilarColorBrightness = 0.25;

// The colour of an integer hue (0 to 255) in a top-level scheme (its raw value); none for a hue
// or a scheme out of range.
std::optional<kit::Color> projectColor(long long integerHue, long long colorSchemeRawValue);

// "#RRGGBB" of the colour's light variant, as projects store it.
std::string hexString(kit::Color const& color);

// The colour a new project under `parentID` (none: at the top) gets, as "#RRGGBB": top-level
// projects walk the hues in steps of 19 in the top-level scheme; a sub-project follows the child
// scheme (a shade of its parent, its parent's colour, or a hue of its own). None (the default
// colour) when the projects cannot be read.
std::optional<std::string> getNextProjectColor(MainAppPreferences const& preferences, DatabaseReader const& db,
    std::optional<std::int64_t> parentID);

// The colour that stands for an application in charts, the same on every launch: a hue taken
// from its bundle identifier, else its executable, else its title; none without any of them.
std::optional<kit::Color> displayColor(Application const& application);
