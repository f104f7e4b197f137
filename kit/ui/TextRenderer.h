#pragma once

#include <string>
#include <string_view>

#include "kit/foundation/Geometry.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Font.h"

namespace kit {

class GraphicsContext;

// How text is measured: by Pango with the project's own fonts (always in programs and in
// tests that compare images), or by the fixed metrics described in Font.h, which unit tests
// of layout arithmetic may choose through kit::testing::UIEnvironment.
enum class TextMeasurement { Pango, FixedMetrics };

// Lays out and draws attributed text with Pango. Fonts come from a fontconfig configuration
// of our own that knows only Debian's DejaVu fonts (fonts-dejavu-core): the system font is
// DejaVu Sans, the monospaced one DejaVu Sans Mono, and any other name falls back to DejaVu
// Sans, so no font installed on a machine changes a measurement. Metrics are unhinted at 72
// dots an inch: one unit a point, the same at every scale.
//
// A run without a font is set in the system font; one without a colour in the label colour
// of the context's appearance. A link is drawn in the link colour, underlined. The paragraph
// style of the first run holds for the whole text (alignment, line breaks and truncation, line
// spacing, indents; Pango has no spacing after a paragraph, so that one is not applied).
// Invalid UTF-8 (and NUL) is shown as U+FFFD.
class TextRenderer {
public:
    static TextMeasurement measurement();
    static void setMeasurementForTesting(TextMeasurement measurement);

    // The size the text takes laid out `width` points wide (unlimited when 0 or less): the
    // widest line and the height of all lines, unrounded.
    static Size sizeOf(AttributedString const& text, double width = 0);
    // One line of plain text in a font.
    static double widthOf(std::string_view text, Font const& font);
    static double lineHeightOf(Font const& font);

    // Draws from the visual top of `rect` (flipped context or not), clipped to it.
    static void draw(GraphicsContext& context, AttributedString const& text, Rect rect);

    // The text with every invalid UTF-8 sequence and every NUL replaced by U+FFFD.
    static std::string validUTF8(std::string_view text);
    // The DejaVu family a font name is set in.
    static std::string familyFor(Font const& font);
};

}
