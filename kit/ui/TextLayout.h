#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class Font;

// Text alignment with the platform's raw values (on this platform right is 1, centre 2).
enum class TextAlignment : long { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };

enum class LineBreakMode : unsigned long {
    ByWordWrapping = 0,
    ByCharWrapping = 1,
    ByClipping = 2,
    ByTruncatingHead = 3,
    ByTruncatingTail = 4,
    ByTruncatingMiddle = 5,
};

// Number of code points in UTF-8 text (bytes that do not continue a sequence).
std::size_t codePointCount(std::string_view text);
// The text split into its code points, each as its own UTF-8 string.
std::vector<std::string> codePoints(std::string_view text);

// The text as shown on one line `width` points wide in `font`: unchanged when it fits;
// otherwise, for the truncating modes, with "…" in place of the head, the middle or the tail,
// keeping as many characters as fit (the first half of them before a middle ellipsis, rounded
// up); the other modes cut the text at the last character that fits. Widths are the font's
// (Font::widthOf).
std::string truncatedText(std::string_view text, Font const& font, double width, LineBreakMode mode);

}
