#include "kit/ui/TextLayout.h"

#include <cmath>

#include "kit/ui/Font.h"

namespace kit {

namespace {

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string join(std::vector<std::string> const& parts, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to; ++i)
        text += parts[i];
    return text;
}

}

std::size_t codePointCount(std::string_view text)
{
    std::size_t count = 0;
    for (char c : text) {
        if (!isContinuationByte(c))
            ++count;
    }
    return count;
}

std::vector<std::string> codePoints(std::string_view text)
{
    std::vector<std::string> parts;
    for (char c : text) {
        if (isContinuationByte(c) && !parts.empty())
            parts.back() += c;
        else
            parts.emplace_back(1, c);
    }
    return parts;
}

std::string truncatedText(std::string_view text, Font const& font, double width, LineBreakMode mode)
{
    auto fits = [&](std::string const& candidate) { return font.widthOf(candidate) <= width + 1e-9; };
    if (fits(std::string(text)))
        return std::string(text);
    auto parts = codePoints(text);
    bool truncates = mode == LineBreakMode::ByTruncatingHead || mode == LineBreakMode::ByTruncatingTail
        || mode == LineBreakMode::ByTruncatingMiddle;
    std::string const ellipsis = "…";
    // The text keeping `kept` of its characters; widths grow with what is kept, so the longest
    // that fits is found by halving.
    auto shortened = [&](std::size_t kept) {
        switch (truncates ? mode : LineBreakMode::ByClipping) {
        case LineBreakMode::ByTruncatingHead:
            return ellipsis + join(parts, parts.size() - kept, parts.size());
        case LineBreakMode::ByTruncatingTail:
            return join(parts, 0, kept) + ellipsis;
        case LineBreakMode::ByTruncatingMiddle: {
            std::size_t head = (kept + 1) / 2;
            return join(parts, 0, head) + ellipsis + join(parts, parts.size() - (kept - head), parts.size());
        }
        default:
            return join(parts, 0, kept);
        }
    };
    if (truncates && !fits(ellipsis))
        return {};
    std::size_t low = 0, high = truncates ? parts.size() - 1 : parts.size();
    while (low < high) {
        std::size_t middle = low + (high - low + 1) / 2;
        if (fits(shortened(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    return shortened(low);
}

}
