#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/foundation/Geometry.h"
#include "kit/foundation/Result.h"

namespace kit {

// How a pattern is read (the platform's regular-expression options).
struct RegexOptions {
    bool caseInsensitive = false;
    // "." also matches line separators.
    bool dotMatchesLineSeparators = false;
    // "^" and "$" match at the start and end of every line, not only of the text.
    bool anchorsMatchLines = false;
    // The whole pattern is a literal text.
    bool ignoreMetacharacters = false;
    // Blanks in the pattern are ignored and "#" starts a comment.
    bool allowCommentsAndWhitespace = false;
};

// A compiled regular expression with the syntax and Unicode semantics of ICU, which is what the
// desktop platform's patterns are written for. Texts go in and out as UTF-8; every range is a
// UTF-8 byte range into the text that was searched. Copies share the compiled pattern, and one
// Regex may be used from several threads at once: each search uses a matcher of its own, which
// later searches of the pattern reuse.
class Regex {
public:
    using Options = RegexOptions;

    // One match: the whole match is group 0; a group that took no part in the match is none.
    struct Match {
        struct Group {
            Range range; // UTF-8 bytes
            std::string text;
            bool operator==(Group const&) const = default;
        };
        std::vector<std::optional<Group>> groups;

        Range range() const { return groups[0]->range; }
        std::string const& text() const { return groups[0]->text; }
        std::size_t numberOfRanges() const { return groups.size(); }
        bool hasGroup(std::size_t index) const { return index < groups.size() && groups[index].has_value(); }
        // The text of a group, or none when the group is absent or out of range.
        std::optional<std::string> groupText(std::size_t index) const;
        std::optional<Range> groupRange(std::size_t index) const;
    };

    // Fails with ICU's reason and the offset in the pattern when the pattern does not compile.
    static Result<Regex> compile(std::string_view pattern, Options options = {});
    // For patterns fixed in the program: a pattern that does not compile stops the program.
    static Regex mustCompile(std::string_view pattern, Options options = {});

    std::string const& pattern() const { return m_pattern; }
    Options const& options() const { return m_options; }
    std::size_t numberOfCaptureGroups() const { return m_groupCount; }

    // The first match that starts at or after `startOffset` (a UTF-8 byte offset); text before it
    // is still seen by look-behind and word boundaries, as in a continued search. An offset inside
    // a character counts from the next character.
    std::optional<Match> firstMatch(std::string_view text, std::size_t startOffset = 0) const;
    std::vector<Match> matches(std::string_view text) const;
    // Whether the expression matches anywhere in the text.
    bool isMatch(std::string_view text) const;

    // Every match replaced by the template: "$0" is the whole match, "$1" ... the groups (as many
    // digits as still name a group), "\" makes the next character literal ("\$" is a dollar sign).
    // An absent group contributes nothing.
    std::string replacingMatches(std::string_view text, std::string_view replacementTemplate) const;
    // The template filled in for one match, for callers that build their own result.
    std::string replacementForMatch(Match const& match, std::string_view replacementTemplate) const;

private:
    struct Compiled;
    Regex() = default;

    std::shared_ptr<Compiled const> m_compiled;
    std::string m_pattern;
    Options m_options;
    std::size_t m_groupCount = 0;
};

}
