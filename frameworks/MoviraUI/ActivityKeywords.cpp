#include "frameworks/MoviraUI/ActivityKeywords.h"

#include <algorithm>
#include <cctype>

#include <unicode/uchar.h>
#include <unicode/utf8.h>


std::vector<std::string> appActivityKeywords(std::string_view windowTitle)
{
    std::vector<std::string> keywords;
    auto const* bytes = reinterpret_cast<std::uint8_t const*>(windowTitle.data());
    auto length = static_cast<std::int32_t>(windowTitle.size());
    // Whether the character at `at` belongs to a word; moves `next` past it.
    auto wordCharacter = [&](std::int32_t at, std::int32_t& next) {
        UChar32 c;
        next = at;
        U8_NEXT(bytes, next, length, c);
        return c >= 0 && u_isalnum(c);
    };
    std::int32_t at = 0;
    std::int32_t next = 0;
    while (at < length) {
        while (at < length && !wordCharacter(at, next))
            at = next;
        auto begin = at;
        while (at < length && wordCharacter(at, next))
            at = next;
        auto word = windowTitle.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(at - begin));
        if (word.size() < kMinimumKeywordLength)
            continue;
        if (std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        std::string lowered;
        for (std::int32_t i = begin; i < at;) {
            UChar32 c;
            U8_NEXT(bytes, i, length, c);
            char buffer[U8_MAX_LENGTH];
            std::int32_t written = 0;
            U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(buffer), written, c < 0 ? 0xFFFD : u_tolower(c));
            lowered.append(buffer, static_cast<std::size_t>(written));
        }
        if (std::find(keywords.begin(), keywords.end(), lowered) == keywords.end())
            keywords.push_back(std::move(lowered));
    }
    return keywords;
}
