#pragma once

#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "kit/foundation/Regex.h"

// Text operations that capture and call detection use on titles, paths and accessibility texts.
// The expression is optional because patterns are compiled once on first use and a pattern
// that failed to compile is absent: an absent expression matches nothing, so a bad pattern
// turns a feature off instead of stopping the program.

// How a match is looked for.
struct MatchingOptions {
    // Only a match that starts at the very beginning of the text counts (for replacing: the
    // matches that follow one another from the beginning).
    bool anchored = false;
};

std::optional<kit::Regex::Match> firstMatch(std::string_view text, kit::Regex const& expression, MatchingOptions options = {});
std::optional<kit::Regex::Match> firstMatch(std::string_view text, std::optional<kit::Regex> const& expression,
    MatchingOptions options = {});

bool matches(std::string_view text, kit::Regex const& expression, MatchingOptions options = {});
bool matches(std::string_view text, std::optional<kit::Regex> const& expression, MatchingOptions options = {});

// Every match replaced by the template ("$0", "$1", ... and "\" as in kit::Regex); with an
// absent expression the text comes back unchanged.
std::string replacing(std::string_view text, kit::Regex const& expression, MatchingOptions options,
    std::string_view replacementTemplate);
std::string replacing(std::string_view text, std::optional<kit::Regex> const& expression, MatchingOptions options,
    std::string_view replacementTemplate);

// The text without the prefix (suffix) when it starts (ends) with it, else the text unchanged.
std::string removingPrefixIfPresent(std::string_view text, std::string_view prefix);
std::string removingSuffixIfPresent(std::string_view text, std::string_view suffix);

// The text with every occurrence of `part` taken out; an empty part takes nothing out.
std::string removingOccurrences(std::string text, std::string_view part);

// The pieces between every occurrence of the separator; empty pieces stay.
std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator);

// Shows path components on one line: "Team › Channel".
inline constexpr std::string_view visualPathComponentDelimiter = " › ";
