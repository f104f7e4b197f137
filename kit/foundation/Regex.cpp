#include "kit/foundation/Regex.h"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utypes.h>

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <mutex>

namespace kit {

namespace {

// A matcher of one pattern with the buffer its UTF-16 subjects are copied into; the matcher,
// which may still look at the buffer, goes first.
struct Searcher {
    icu::UnicodeString text;
    std::unique_ptr<icu::RegexMatcher> matcher;
};

// Matchers kept per pattern: above this many threads searching at once, the extra ones are
// made and dropped per search.
constexpr std::size_t kMaximumSpareSearchers = 4;
// A matcher keeps the backtracking stack and the copy of the longest text it searched; one
// that searched a longer text than this is dropped, so that no pattern holds much memory.
constexpr std::size_t kLongestTextOfSpareSearcher = 4096;

}

// The pattern and the matchers that finished searches left behind. A matcher is made per
// search only when none is spare: making one costs a good part of a short search, and a kept
// matcher also keeps the backtracking stack it grew. Searches on several threads at once each
// take a matcher of their own.
struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;

    std::unique_ptr<Searcher> take() const
    {
        {
            std::lock_guard lock(m_lock);
            if (!m_spare.empty()) {
                auto searcher = std::move(m_spare.back());
                m_spare.pop_back();
                return searcher;
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(status));
        if (U_FAILURE(status) || !matcher)
            return nullptr;
        return std::make_unique<Searcher>(Searcher { {}, std::move(matcher) });
    }

    void giveBack(std::unique_ptr<Searcher> searcher) const
    {
        std::lock_guard lock(m_lock);
        if (m_spare.size() < kMaximumSpareSearchers)
            m_spare.push_back(std::move(searcher));
    }

    // A searcher taken for one search of a text of `length` bytes and given back after it;
    // none when ICU could not make one.
    class Lease {
    public:
        Lease(Compiled const& compiled, std::size_t length)
            : m_compiled(compiled)
            , m_searcher(compiled.take())
            , m_length(length)
        {
        }
        ~Lease()
        {
            if (m_searcher && m_length <= kLongestTextOfSpareSearcher)
                m_compiled.giveBack(std::move(m_searcher));
        }
        Lease(Lease const&) = delete;
        Lease& operator=(Lease const&) = delete;

        Searcher* operator->() const { return m_searcher.get(); }
        explicit operator bool() const { return m_searcher != nullptr; }

    private:
        Compiled const& m_compiled;
        std::unique_ptr<Searcher> m_searcher;
        std::size_t m_length;
    };

private:
    // Declared after the pattern, so that its matchers go before it.
    mutable std::mutex m_lock;
    mutable std::vector<std::unique_ptr<Searcher>> m_spare;
};

namespace {

// A UTF-8 text opened for ICU without copying, on the stack; native indexes are byte offsets.
class Utf8Text {
public:
    explicit Utf8Text(std::string_view text)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUTF8(&m_storage, text.data(), static_cast<int64_t>(text.size()), &status);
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
    UText m_storage = UTEXT_INITIALIZER;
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

// The text as UTF-16 in `into`, reusing its buffer; ill-formed bytes become U+FFFD as they do
// when ICU reads the UTF-8 text itself. UTF-16 never needs more units than UTF-8 has bytes.
void copyToUtf16(std::string_view text, icu::UnicodeString& into)
{
    auto size = static_cast<int32_t>(text.size());
    UChar* buffer = into.getBuffer(std::max(size, 1));
    if (!buffer) {
        into = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), size));
        return;
    }
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(buffer, into.getCapacity(), &length, text.data(), size, 0xFFFD, nullptr, &status);
    into.releaseBuffer(U_SUCCESS(status) ? length : 0);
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
    auto shared = std::make_shared<Compiled>();
    shared->pattern = std::move(compiled);
    // The probe is the first search's matcher.
    shared->giveBack(std::make_unique<Searcher>(Searcher { {}, std::move(probe) }));
    regex.m_compiled = std::move(shared);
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
    Compiled::Lease searcher(*m_compiled, text.size());
    if (!input.get() || !searcher)
        return std::nullopt;
    auto& matcher = *searcher->matcher;
    matcher.reset(input.get());
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher.find(static_cast<int64_t>(startOffset), status) || U_FAILURE(status))
        return std::nullopt;
    return matchFrom(matcher, text, m_groupCount);
}

std::vector<Regex::Match> Regex::matches(std::string_view text) const
{
    std::vector<Match> result;
    Utf8Text input(text);
    Compiled::Lease searcher(*m_compiled, text.size());
    if (!input.get() || !searcher)
        return result;
    auto& matcher = *searcher->matcher;
    matcher.reset(input.get());
    UErrorCode status = U_ZERO_ERROR;
    // ICU steps past an empty match by itself, so this ends.
    while (matcher.find(status) && U_SUCCESS(status))
        result.push_back(matchFrom(matcher, text, m_groupCount));
    return result;
}

bool Regex::isMatch(std::string_view text) const
{
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        return firstMatch(text).has_value();
    Compiled::Lease searcher(*m_compiled, text.size());
    if (!searcher)
        return false;
    // No ranges are asked for, so the text is copied to UTF-16 (into the searcher's buffer),
    // where ICU matches in one buffer: fewer instructions than matching through a UTF-8 text.
    copyToUtf16(text, searcher->text);
    auto& matcher = *searcher->matcher;
    matcher.reset(searcher->text);
    UErrorCode status = U_ZERO_ERROR;
    return matcher.find(status) && U_SUCCESS(status);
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
