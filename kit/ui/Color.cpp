#include "kit/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/foundation/Hex.h"

namespace kit {

namespace {

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

int byte(double component)
{
    return static_cast<int>(std::lround(clamp01(component) * 255.0));
}

}

Color Color::rgb(double red, double green, double blue, double alpha)
{
    Color color;
    color.m_light = { clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha) };
    color.m_dark = color.m_light;
    return color;
}

std::optional<Color> Color::fromHex(std::string const& text)
{
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    if (text[0] != '#')
        return std::nullopt;
    double parts[4] = { 0, 0, 0, 1 };
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        auto value = hexByteValue(text[1 + i * 2], text[2 + i * 2]);
        if (!value)
            return std::nullopt;
        parts[i] = *value / 255.0;
    }
    return rgb(parts[0], parts[1], parts[2], parts[3]);
}

Color Color::dynamic(std::string name, Components light, Components dark)
{
    Color color;
    color.m_name = std::move(name);
    color.m_light = light;
    color.m_dark = dark;
    color.m_dynamic = true;
    return color;
}

Color Color::labelColor() { return dynamic("labelColor", { 0, 0, 0, 0.85 }, { 1, 1, 1, 0.85 }); }
Color Color::secondaryLabelColor() { return dynamic("secondaryLabelColor", { 0, 0, 0, 0.5 }, { 1, 1, 1, 0.55 }); }
Color Color::tertiaryLabelColor() { return dynamic("tertiaryLabelColor", { 0, 0, 0, 0.26 }, { 1, 1, 1, 0.25 }); }
Color Color::textColor() { return dynamic("textColor", { 0, 0, 0, 1 }, { 1, 1, 1, 1 }); }
Color Color::textBackgroundColor() { return dynamic("textBackgroundColor", { 1, 1, 1, 1 }, { 0.118, 0.118, 0.118, 1 }); }
Color Color::windowBackgroundColor() { return dynamic("windowBackgroundColor", { 0.925, 0.925, 0.925, 1 }, { 0.196, 0.196, 0.196, 1 }); }
Color Color::controlBackgroundColor() { return dynamic("controlBackgroundColor", { 1, 1, 1, 1 }, { 0.118, 0.118, 0.118, 1 }); }
Color Color::separatorColor() { return dynamic("separatorColor", { 0, 0, 0, 0.1 }, { 1, 1, 1, 0.1 }); }
Color Color::controlAccentColor() { return dynamic("controlAccentColor", { 0, 0.478, 1, 1 }, { 0.039, 0.518, 1, 1 }); }
Color Color::linkColor() { return dynamic("linkColor", { 0, 0.408, 0.855, 1 }, { 0.255, 0.612, 1, 1 }); }
Color Color::gridColor() { return dynamic("gridColor", { 0.902, 0.902, 0.902, 1 }, { 0.102, 0.102, 0.102, 1 }); }
Color Color::controlColor() { return dynamic("controlColor", { 1, 1, 1, 1 }, { 1, 1, 1, 0.25 }); }
Color Color::controlTextColor() { return dynamic("controlTextColor", { 0, 0, 0, 0.85 }, { 1, 1, 1, 0.85 }); }
Color Color::disabledControlTextColor() { return dynamic("disabledControlTextColor", { 0, 0, 0, 0.25 }, { 1, 1, 1, 0.25 }); }
Color Color::selectedContentBackgroundColor() { return dynamic("selectedContentBackgroundColor", { 0, 0.392, 0.882, 1 }, { 0, 0.349, 0.82, 1 }); }
Color Color::unemphasizedSelectedContentBackgroundColor() { return dynamic("unemphasizedSelectedContentBackgroundColor", { 0.863, 0.863, 0.863, 1 }, { 0.275, 0.275, 0.275, 1 }); }
Color Color::alternatingContentBackgroundColor() { return dynamic("alternatingContentBackgroundColor", { 0.957, 0.961, 0.961, 1 }, { 1, 1, 1, 0.05 }); }
Color Color::placeholderTextColor() { return dynamic("placeholderTextColor", { 0, 0, 0, 0.25 }, { 1, 1, 1, 0.25 }); }
Color Color::headerBackgroundColor() { return dynamic("headerBackgroundColor", { 0.965, 0.965, 0.965, 1 }, { 0.165, 0.165, 0.165, 1 }); }
Color Color::underPageBackgroundColor() { return dynamic("underPageBackgroundColor", { 0.588, 0.588, 0.588, 0.9 }, { 0.157, 0.157, 0.157, 1 }); }
Color Color::systemRed() { return dynamic("systemRed", { 1, 0.231, 0.188, 1 }, { 1, 0.271, 0.227, 1 }); }
Color Color::systemGreen() { return dynamic("systemGreen", { 0.157, 0.804, 0.255, 1 }, { 0.196, 0.843, 0.294, 1 }); }
Color Color::systemBlue() { return dynamic("systemBlue", { 0, 0.478, 1, 1 }, { 0.039, 0.518, 1, 1 }); }
Color Color::systemOrange() { return dynamic("systemOrange", { 1, 0.584, 0, 1 }, { 1, 0.624, 0.039, 1 }); }
Color Color::systemYellow() { return dynamic("systemYellow", { 1, 0.8, 0, 1 }, { 1, 0.839, 0.039, 1 }); }
Color Color::systemGray() { return dynamic("systemGray", { 0.557, 0.557, 0.576, 1 }, { 0.557, 0.557, 0.576, 1 }); }

Color::Components Color::resolved(Appearance const& appearance) const
{
    return appearance.isDark() ? m_dark : m_light;
}

Color Color::withAlphaComponent(double alpha) const
{
    Color copy = *this;
    copy.m_light.alpha = clamp01(alpha);
    copy.m_dark.alpha = clamp01(alpha);
    return copy;
}

std::string Color::description() const
{
    if (!m_name.empty())
        return m_name;
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(m_light.red), byte(m_light.green), byte(m_light.blue),
        byte(m_light.alpha));
    return text;
}

}
