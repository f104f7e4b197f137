#include "frameworks/MoviraUI/ColorExtensions.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/Project.h"

namespace {

constexpr long long kHueCount = 256;
constexpr long long kHueStep = 19;

// The same change applied to both variants of the colour.
kit::Color mapped(kit::Color const& color, std::function<void(HSBComponents&)> const& change)
{
    auto apply = [&](kit::Color::Components const& rgb) {
        auto hsb = hsbComponents(rgb);
        change(hsb);
        return rgbComponents(hsb);
    };
    auto light = apply(color.resolved(kit::Appearance::aqua()));
    if (!color.isDynamic())
        return kit::Color::rgb(light.red, light.green, light.blue, light.alpha);
    return kit::Color::dynamic(color.name(), light, apply(color.resolved(kit::Appearance::darkAqua())));
}

struct SchemeLook {
    double saturation;
    double brightness;
};

// Vibrant, pastel and muted, in the order of TopLevelProjectColorScheme.
constexpr SchemeLook kSchemeLooks[] = { { 0.72, 0.88 }, { 0.38, 0.96 }, { 0.32, 0.70 } };

// Stable across launches and platforms, unlike std::hash.
std::uint32_t fnv1a(std::string const& text)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

}

HSBComponents hsbComponents(kit::Color::Components const& rgb)
{
    double maximum = std::max({ rgb.red, rgb.green, rgb.blue });
    double minimum = std::min({ rgb.red, rgb.green, rgb.blue });
    double delta = maximum - minimum;
    HSBComponents hsb { .hue = 0, .saturation = maximum > 0 ? delta / maximum : 0, .brightness = maximum, .alpha = rgb.alpha };
    if (delta <= 0)
        return hsb;
    double hue = 0;
    if (maximum == rgb.red)
        hue = std::fmod((rgb.green - rgb.blue) / delta + 6, 6);
    else if (maximum == rgb.green)
        hue = (rgb.blue - rgb.red) / delta + 2;
    else
        hue = (rgb.red - rgb.green) / delta + 4;
    hsb.hue = hue / 6;
    return hsb;
}

kit::Color::Components rgbComponents(HSBComponents const& hsb)
{
    double saturation = std::clamp(hsb.saturation, 0.0, 1.0);
    double brightness = std::clamp(hsb.brightness, 0.0, 1.0);
    double hue = std::fmod(std::fmod(hsb.hue, 1.0) + 1.0, 1.0) * 6;
    int sector = static_cast<int>(hue) % 6;
    double f = hue - std::floor(hue);
    double p = brightness * (1 - saturation);
    double q = brightness * (1 - saturation * f);
    double t = brightness * (1 - saturation * (1 - f));
    double const table[6][3] = { { brightness, t, p }, { q, brightness, p }, { p, brightness, t }, { p, q, brightness },
        { t, p, brightness }, { brightness, p, q } };
    return { table[sector][0], table[sector][1], table[sector][2], hsb.alpha };
}

kit::Color darkened(kit::Color const& color, double factor)
{
    return mapped(color, [&](HSBComponents& hsb) { hsb.brightness *= std::max(0.0, factor); });
}

kit::Color desaturated(kit::Color const& color, double factor)
{
    return mapped(color, [&](HSBComponents& hsb) { hsb.saturation *= std::max(0.0, factor); });
}

std::vector<kit::Color> makeRangeOfSimilarColors(kit::Color const& color, double darkeningBy)
{
    std::vector<kit::Color> range { color };
    if (!(darkeningBy > 0))
        return range;
    double brightness = hsbComponents(color.resolved(kit::Appearance::aqua())).brightness;
    for (int index = 1; brightness - index * darkeningBy >= kMinimumSimilarColorBrightness; ++index)
        range.push_back(mapped(color, [&](HSBComponents& hsb) { hsb.brightness -= index * darkeningBy; }));
    return range;
}

std::optional<kit::Color> projectColor(long long integerHue, long long colorSchemeRawValue)
{
    auto scheme = topLevelProjectColorSchemeFromRawValue(colorSchemeRawValue);
    if (integerHue < 0 || integerHue >= kHueCount || !scheme)
        return std::nullopt;
    auto look = kSchemeLooks[static_cast<int>(*scheme)];
    auto rgb = rgbComponents({ .hue = static_cast<double>(integerHue) / kHueCount, .saturation = look.saturation,
        .brightness = look.brightness, .alpha = 1 });
    return kit::Color::rgb(rgb.red, rgb.green, rgb.blue);
}

std::string hexString(kit::Color const& color)
{
    auto c = color.components();
    auto byte = [](double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    return fmt::format("#{:02X}{:02X}{:02X}", byte(c.red), byte(c.green), byte(c.blue));
}

std::optional<std::string> getNextProjectColor(MainAppPreferences const& preferences, DatabaseReader const& db,
    std::optional<std::int64_t> parentID)
{
    auto projects = Project::fetchAll(db);
    if (!projects)
        return std::nullopt;
    auto siblings = std::ranges::count_if(*projects, [&](Project const& project) { return project.parentID == parentID; });
    auto topLevelScheme = static_cast<long long>(topLevelProjectColorScheme(preferences));
    auto ownHue = [&] { return projectColor((siblings * kHueStep) % kHueCount, topLevelScheme); };

    std::optional<kit::Color> parentColor;
    if (parentID) {
        auto parent = std::ranges::find(*projects, *parentID, &Project::id);
        if (parent != projects->end() && parent->color)
            parentColor = kit::Color::fromHex(*parent->color);
    }
    std::optional<kit::Color> color;
    if (!parentColor) {
        color = ownHue();
    } else {
        switch (childProjectColorScheme(preferences)) {
        case ChildProjectColorScheme::similarToParent: {
            // Shades one step darker per sibling, starting again at the parent's own colour.
            auto shades = makeRangeOfSimilarColors(*parentColor, 19.5 / 255);
            color = shades[static_cast<std::size_t>(siblings + 1) % shades.size()];
            break;
        }
        case ChildProjectColorScheme::sameAsParent:
            color = parentColor;
            break;
        case ChildProjectColorScheme::independent:
            color = ownHue();
            break;
        }
    }
    return color ? std::optional(hexString(*color)) : std::nullopt;
}

std::optional<kit::Color> displayColor(Application const& application)
{
    auto const& key = application.bundleIdentifier ? application.bundleIdentifier
        : application.executable                   ? application.executable
                                                   : application.title;
    if (!key || key->empty())
        return std::nullopt;
    return projectColor(fnv1a(*key) % kHueCount, static_cast<long long>(TopLevelProjectColorScheme::vibrant));
}
