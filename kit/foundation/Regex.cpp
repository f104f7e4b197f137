#include "kit/foundation/Regex.h"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/utext.h>
#include <unicode/utypes.h>

#include <fmt/format.h>

namespace kit {

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// A UTF-8 text opened for ICU without copying; native indexes are byte offsets.
class Utf8Text {
public:
    explicit Utf8Text(std::string_view text)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        if (U_FAILURE(status))
            m_text = nullptr;
    }
    ~Utf8Text()
    {
        if (m_text)
            utext_close(m_text);
    }
    Utf8Text(Utf8Text const&) = delete;
    Utf8Text& operator=(Utf8Text const&) = delete;

    UText* get() const { return m_text; }

private:
    UText* m_text = nullptr;
};

uint32_t icuFlags(Regex::Options const& options)
{
    uint32_t flags = 0;
    if (options.caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options.dotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options.anchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    if (options.ignoreMetacharacters)
        flags |= UREGEX_LITERAL;
    if (options.allowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    return flags;
}

Regex::Match matchFrom(icu::RegexMatcher& matcher, std::string_view text, std::size_t groupCount)
{
    Regex::Match match;
    match.groups.reserve(groupCount + 1);
    for (std::size_t i = 0; i <= groupCount; ++i) {
        UErrorCode status = U_ZERO_ERROR;
        int64_t start = matcher.start64(static_cast<int32_t>(i), status);
        int64_t end = matcher.end64(static_cast<int32_t>(i), status);
        if (U_FAILURE(status) || start < 0 || end < start) {
            match.groups.emplace_back(std::nullopt);
            continue;
        }
        auto begin = static_cast<std::size_t>(start);
        auto length = static_cast<std::size_t>(end - start);
        match.groups.emplace_back(Regex::Match::Group {
            Range { static_cast<long long>(begin), static_cast<long long>(length) },
            std::string(text.substr(begin, length)),
        });
    }
    return match;
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}

std::optional<std::string> Regex::Match::groupText(std::size_t index) const
{
    if (!hasGroup(index))
        return std::nullopt;
    return groups[index]->text;
}

std::optional<Range> Regex::Match::groupRange(std::size_t index) const
{
    if (!hasGroup(index))
        return std::nullopt;
    return groups[index]->range;
}

Result<Regex> Regex::compile(std::string_view pattern, Options options)
{
    UParseError parseError {};
    UErrorCode status = U_ZERO_ERROR;
    auto source = icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(source, icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled) {
        return Error(fmt::format("Invalid regular expression \"{}\" (line {}, offset {}): {}", pattern,
                         parseError.line, parseError.offset, u_errorName(status)),
            static_cast<int>(status));
    }

    status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> probe(compiled->matcher(status));
    if (U_FAILURE(status) || !probe)
        return Error(fmt::format("Cannot match with \"{}\": {}", pattern, u_errorName(status)), static_cast<int>(status));

    Regex regex;
    regex.m_groupCount = static_cast<std::size_t>(probe->groupCount());
    regex.m_pattern = std::string(pattern);
    regex.m_options = options;
    regex.m_compiled = std::make_shared<Compiled const>(Compiled { std::move(compiled) });
    return regex;
}

Regex Regex::mustCompile(std::string_view pattern, Options options)
{
    auto regex = compile(pattern, options);
    if (!regex)
        fatal(regex.error().message);
    return std::move(regex).value();
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view text, std::size_t startOffset) const
{
    if (startOffset > text.size())
        return std::nullopt;
    // An offset inside a character moves on to the next one.
    while (startOffset < text.size() && isContinuationByte(text[startOffset]))
        ++startOffset;
    Utf8Text input(text);
    if (!input.get())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(status));
    if (U_FAILURE(status))
        return std::nullopt;
    matcher->reset(input.get());
    if (!matcher->find(static_cast<int64_t>(startOffset), status) || U_FAILURE(status))
        return std::nullopt;
    return matchFrom(*matcher, text, m_groupCount);
}

std::vector<Regex::Match> Regex::matches(std::string_view text) const
{
    std::vector<Match> result;
    Utf8Text input(text);
    if (!input.get())
        return result;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(status));
    if (U_FAILURE(status))
        return result;
    matcher->reset(input.get());
    // ICU steps past an empty match by itself, so this ends.
    while (matcher->find(status) && U_SUCCESS(status))
        result.push_back(matchFrom(*matcher, text, m_groupCount));
    return result;
}

bool Regex::isMatch(std::string_view text) const
{
    Utf8Text input(text);
    if (!input.get())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(status));
    if (U_FAILURE(status))
        return false;
    matcher->reset(input.get());
    return matcher->find(status) && U_SUCCESS(status);
}

std::string Regex::replacementForMatch(Match const& match, std::string_view replacementTemplate) const
{
    std::string out;
    auto appendGroup = [&](std::size_t index) {
        if (match.hasGroup(index))
            out += match.groups[index]->text;
    };
    for (std::size_t i = 0; i < replacementTemplate.size(); ++i) {
        char c = replacementTemplate[i];
        if (c == '\\') {
            if (i + 1 < replacementTemplate.size())
                out += replacementTemplate[++i];
            continue;
        }
        if (c != '$' || i + 1 >= replacementTemplate.size() || !isDigit(replacementTemplate[i + 1])) {
            out += c;
            continue;
        }
        // "$" and digits: the longest run of digits that still names an existing group.
        std::size_t group = static_cast<std::size_t>(replacementTemplate[++i] - '0');
        while (i + 1 < replacementTemplate.size() && isDigit(replacementTemplate[i + 1])) {
            std::size_t longer = group * 10 + static_cast<std::size_t>(replacementTemplate[i + 1] - '0');
            if (longer > m_groupCount)
                break;
            group = longer;
            ++i;
        }
        if (group <= m_groupCount)
            appendGroup(group);
    }
    return out;
}

std::string Regex::replacingMatches(std::string_view text, std::string_view replacementTemplate) const
{
    auto found = matches(text);
    if (found.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t position = 0;
    for (auto const& match : found) {
        auto range = match.range();
        auto begin = static_cast<std::size_t>(range.location);
        out.append(text.substr(position, begin - position));
        out += replacementForMatch(match, replacementTemplate);
        position = begin + static_cast<std::size_t>(range.length);
    }
    out.append(text.substr(position));
    return out;
}

}
