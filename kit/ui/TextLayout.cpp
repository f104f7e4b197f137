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
    if (font.widthOf(text) <= width)
        return std::string(text);
    auto parts = codePoints(text);
    double advance = font.characterAdvance();
    auto fitting = width <= 0 || advance <= 0 ? std::size_t(0) : static_cast<std::size_t>(std::floor(width / advance + 1e-9));
    bool truncates = mode == LineBreakMode::ByTruncatingHead || mode == LineBreakMode::ByTruncatingTail
        || mode == LineBreakMode::ByTruncatingMiddle;
    if (!truncates)
        return join(parts, 0, std::min(fitting, parts.size()));
    if (fitting == 0)
        return {};
    std::size_t kept = fitting - 1;
    std::string const ellipsis = "…";
    switch (mode) {
    case LineBreakMode::ByTruncatingHead:
        return ellipsis + join(parts, parts.size() - kept, parts.size());
    case LineBreakMode::ByTruncatingTail:
        return join(parts, 0, kept) + ellipsis;
    default: {
        std::size_t head = (kept + 1) / 2;
        std::size_t tail = kept - head;
        return join(parts, 0, head) + ellipsis + join(parts, parts.size() - tail, parts.size());
    }
    }
}

}
