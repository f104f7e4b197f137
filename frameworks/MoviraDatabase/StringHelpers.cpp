#include "frameworks/MoviraDatabase/StringHelpers.h"

#include <algorithm>

std::optional<kit::Regex::Match> firstMatch(std::string_view text, kit::Regex const& expression, MatchingOptions options)
{
    auto match = expression.firstMatch(text);
    // The leftmost match starts at 0 exactly when some match does, so this is an anchored search.
    if (match && options.anchored && match->range().location != 0)
        return std::nullopt;
    return match;
}

std::optional<kit::Regex::Match> firstMatch(std::string_view text, std::optional<kit::Regex> const& expression,
    MatchingOptions options)
{
    if (!expression)
        return std::nullopt;
    return firstMatch(text, *expression, options);
}

bool matches(std::string_view text, kit::Regex const& expression, MatchingOptions options)
{
    if (options.anchored)
        return firstMatch(text, expression, options).has_value();
    return expression.isMatch(text);
}

bool matches(std::string_view text, std::optional<kit::Regex> const& expression, MatchingOptions options)
{
    return expression && matches(text, *expression, options);
}

std::string replacing(std::string_view text, kit::Regex const& expression, MatchingOptions options,
    std::string_view replacementTemplate)
{
    if (!options.anchored)
        return expression.replacingMatches(text, replacementTemplate);
    // Anchored: only the run of matches that follow one another from the start is replaced.
    std::string result;
    std::size_t offset = 0;
    while (offset <= text.size()) {
        auto match = expression.firstMatch(text, offset);
        if (!match || static_cast<std::size_t>(match->range().location) != offset)
            break;
        result += expression.replacementForMatch(*match, replacementTemplate);
        if (match->range().length == 0)
            break;
        offset += static_cast<std::size_t>(match->range().length);
    }
    return result + std::string(text.substr(std::min(offset, text.size())));
}

std::string replacing(std::string_view text, std::optional<kit::Regex> const& expression, MatchingOptions options,
    std::string_view replacementTemplate)
{
    if (!expression)
        return std::string(text);
    return replacing(text, *expression, options, replacementTemplate);
}

std::string removingPrefixIfPresent(std::string_view text, std::string_view prefix)
{
    if (text.starts_with(prefix))
        text.remove_prefix(prefix.size());
    return std::string(text);
}

std::string removingSuffixIfPresent(std::string_view text, std::string_view suffix)
{
    if (text.ends_with(suffix))
        text.remove_suffix(suffix.size());
    return std::string(text);
}

std::string removingOccurrences(std::string text, std::string_view part)
{
    if (part.empty())
        return text;
    for (auto found = text.find(part); found != std::string::npos; found = text.find(part, found))
        text.erase(found, part.size());
    return text;
}

std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator)
{
    std::vector<std::string> components;
    if (separator.empty()) {
        components.emplace_back(text);
        return components;
    }
    for (std::size_t start = 0;;) {
        auto found = text.find(separator, start);
        if (found == std::string_view::npos) {
            components.emplace_back(text.substr(start));
            return components;
        }
        components.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}
