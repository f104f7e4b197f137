#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A named look of the interface, light or dark, with the platform's appearance names. Views,
// windows and the application may set one; otherwise they take their container's.
class Appearance {
public:
    static constexpr auto kAquaName = "NSAppearanceNameAqua";
    static constexpr auto kDarkAquaName = "NSAppearanceNameDarkAqua";
    static constexpr auto kVibrantLightName = "NSAppearanceNameVibrantLight";
    static constexpr auto kVibrantDarkName = "NSAppearanceNameVibrantDark";

    static Appearance aqua() { return Appearance(kAquaName, false); }
    static Appearance darkAqua() { return Appearance(kDarkAquaName, true); }
    static Appearance vibrantLight() { return Appearance(kVibrantLightName, false); }
    static Appearance vibrantDark() { return Appearance(kVibrantDarkName, true); }
    // One of the four names above; none for any other.
    static std::optional<Appearance> named(std::string_view name);

    std::string const& name() const { return m_name; }
    bool isDark() const { return m_dark; }

    // The name among `names` that suits this appearance best: its own name, else the first
    // name of the same lightness, else none.
    std::optional<std::string> bestMatch(std::vector<std::string> const& names) const;

    bool operator==(Appearance const&) const = default;

private:
    Appearance(std::string name, bool dark) : m_name(std::move(name)), m_dark(dark) { }

    std::string m_name;
    bool m_dark = false;
};

}
