#include "kit/ui/Font.h"

#include <cmath>

#include "kit/ui/TextLayout.h"
#include "kit/ui/TextRenderer.h"

namespace kit {

double fontWeightRawValue(FontWeight weight)
{
    switch (weight) {
    case FontWeight::UltraLight: return -0.8;
    case FontWeight::Thin: return -0.6;
    case FontWeight::Light: return -0.4;
    case FontWeight::Regular: return 0.0;
    case FontWeight::Medium: return 0.23;
    case FontWeight::Semibold: return 0.3;
    case FontWeight::Bold: return 0.4;
    case FontWeight::Heavy: return 0.56;
    case FontWeight::Black: return 0.62;
    }
    return 0.0;
}

Font Font::systemFont(double size, FontWeight weight)
{
    return Font(kSystemFontName, size > 0 ? size : systemFontSize(), weight, false, false);
}

Font Font::monospacedDigitSystemFont(double size, FontWeight weight)
{
    return Font(kSystemFontName, size > 0 ? size : systemFontSize(), weight, true, false);
}

Font Font::monospacedSystemFont(double size, FontWeight weight)
{
    return Font(kMonospacedSystemFontName, size > 0 ? size : systemFontSize(), weight, true, true);
}

Font Font::menuFont(double size)
{
    return systemFont(size > 0 ? size : 14);
}

Font Font::named(std::string name, double size)
{
    return Font(std::move(name), size > 0 ? size : systemFontSize(), FontWeight::Regular, false, false);
}

Font Font::withSize(double size) const
{
    Font copy = *this;
    copy.m_size = size;
    return copy;
}

double Font::characterAdvance() const
{
    double factor = fontWeightRawValue(m_weight) >= fontWeightRawValue(FontWeight::Semibold) ? 0.6 : 0.55;
    return m_size * factor;
}

double Font::widthOf(std::string_view text) const
{
    if (TextRenderer::measurement() == TextMeasurement::Pango)
        return TextRenderer::widthOf(text, *this);
    return static_cast<double>(codePointCount(text)) * characterAdvance();
}

double Font::lineHeight() const
{
    if (TextRenderer::measurement() == TextMeasurement::Pango)
        return std::ceil(TextRenderer::lineHeightOf(*this) - 1e-6);
    return std::ceil(m_size * 1.2);
}

}
