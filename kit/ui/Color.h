#pragma once

#include <optional>
#include <string>

#include "kit/ui/Appearance.h"

namespace kit {

// A colour as a value: red, green, blue and alpha between 0 and 1. A dynamic colour (the
// system's label and background colours, colours of an asset catalogue) has a light and a
// dark variant and resolves against an appearance.
class Color {
public:
    struct Components {
        double red = 0, green = 0, blue = 0, alpha = 1;
        bool operator==(Components const&) const = default;
    };

    Color() = default;
    static Color rgb(double red, double green, double blue, double alpha = 1.0);
    static Color white(double white, double alpha = 1.0) { return rgb(white, white, white, alpha); }
    // "#RRGGBB" or "#RRGGBBAA"; none for anything else.
    static std::optional<Color> fromHex(std::string const& text);
    static Color dynamic(std::string name, Components light, Components dark);

    static Color clear() { return rgb(0, 0, 0, 0); }
    static Color black() { return rgb(0, 0, 0); }
    static Color whiteColor() { return rgb(1, 1, 1); }
    static Color labelColor();
    static Color secondaryLabelColor();
    static Color tertiaryLabelColor();
    static Color textColor();
    static Color textBackgroundColor();
    static Color windowBackgroundColor();
    static Color controlBackgroundColor();
    static Color separatorColor();
    static Color controlAccentColor();
    static Color linkColor();
    static Color gridColor();
    static Color controlColor();
    static Color controlTextColor();
    static Color disabledControlTextColor();
    static Color selectedContentBackgroundColor();
    static Color unemphasizedSelectedContentBackgroundColor();
    static Color alternatingContentBackgroundColor();
    static Color placeholderTextColor();
    static Color headerBackgroundColor();
    static Color underPageBackgroundColor();
    static Color systemRed();
    static Color systemGreen();
    static Color systemBlue();
    static Color systemOrange();
    static Color systemYellow();
    static Color systemGray();

    // The components under `appearance` (the same for a colour that is not dynamic).
    Components resolved(Appearance const& appearance) const;
    // The light variant's components.
    Components components() const { return m_light; }
    bool isDynamic() const { return m_dynamic; }
    std::string const& name() const { return m_name; }

    Color withAlphaComponent(double alpha) const;

    // "labelColor", or "#RRGGBBAA" for a colour without a name.
    std::string description() const;

    bool operator==(Color const&) const = default;

private:
    std::string m_name;
    Components m_light;
    Components m_dark;
    bool m_dynamic = false;
};

}
