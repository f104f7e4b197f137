#pragma once

#include <string>
#include <string_view>

namespace kit {

enum class FontWeight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

// The platform's raw weight value (-0.8 for ultra-light ... 0 regular ... 0.62 black).
double fontWeightRawValue(FontWeight weight);

// A font as a value: name, size, weight and whether its digits are monospaced. Text is
// measured by Pango in the project's own fonts (see TextRenderer); a line is that font's line
// height rounded up to a whole point. Unit tests of layout arithmetic may choose fixed metrics
// instead: every character (code point) advances 0.55 of the point size (0.6 from semibold
// up), a line is 1.2 point sizes high, rounded up.
class Font {
public:
    static constexpr auto kSystemFontName = ".AppleSystemUIFont";
    static constexpr auto kMonospacedSystemFontName = ".AppleSystemUIFontMonospaced";

    static double systemFontSize() { return 13; }
    static double smallSystemFontSize() { return 11; }
    static double labelFontSize() { return 10; }

    static Font systemFont(double size = 13, FontWeight weight = FontWeight::Regular);
    static Font boldSystemFont(double size = 13) { return systemFont(size, FontWeight::Bold); }
    static Font monospacedDigitSystemFont(double size, FontWeight weight = FontWeight::Regular);
    static Font monospacedSystemFont(double size, FontWeight weight = FontWeight::Regular);
    // The menu font; size 0 means the menu's standard size, 14.
    static Font menuFont(double size = 0);
    static Font named(std::string name, double size);

    Font() : Font(systemFont()) { }

    std::string const& fontName() const { return m_name; }
    double pointSize() const { return m_size; }
    FontWeight weight() const { return m_weight; }
    bool hasMonospacedDigits() const { return m_monospacedDigits; }
    bool isMonospaced() const { return m_monospaced; }
    Font withSize(double size) const;

    // Advance of one character under the fixed metrics; width of a text on one line and
    // height of one line as text is measured.
    double characterAdvance() const;
    double widthOf(std::string_view text) const;
    double lineHeight() const;

    bool operator==(Font const&) const = default;

private:
    Font(std::string name, double size, FontWeight weight, bool monospacedDigits, bool monospaced)
        : m_name(std::move(name))
        , m_size(size)
        , m_weight(weight)
        , m_monospacedDigits(monospacedDigits)
        , m_monospaced(monospaced)
    {
    }

    std::string m_name;
    double m_size = 13;
    FontWeight m_weight = FontWeight::Regular;
    bool m_monospacedDigits = false;
    bool m_monospaced = false;
};

}
