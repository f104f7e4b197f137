#include "frameworks/MoviraUI/TitlePrefixesAndSuffixes.h"

#include <array>

namespace {

// Separators that titles put between their parts ("Title - Application", "Page | Site").
constexpr std::array<std::string_view, 7> kSeparators { "-", "\u2013", "\u2014", "|", ":", "\u00B7", "\u2022" };

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmingBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The length of the separator run at the start of `text` (blanks, at most one separator,
// blanks), or none when the text does not start with a blank or a separator.
std::optional<std::size_t> separatorRun(std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size() && isBlank(text[position]))
        ++position;
    for (auto separator : kSeparators) {
        if (text.substr(position).starts_with(separator)) {
            position += separator.size();
            break;
        }
    }
    if (position == 0)
        return std::nullopt;
    while (position < text.size() && isBlank(text[position]))
        ++position;
    return position;
}

// What follows a name at the start of a title: a blank, or a colon right after the name
// ("Slack: design"); a dash glued to the name makes a compound word ("Meet-up").
std::optional<std::size_t> leadingSeparatorRun(std::string_view text)
{
    if (text.empty() || !(isBlank(text.front()) || text.front() == ':'))
        return std::nullopt;
    return separatorRun(text);
}

// What precedes a name at the end of a title: a run that ends in a blank.
std::optional<std::size_t> trailingSeparatorRun(std::string_view text)
{
    if (text.empty() || !isBlank(text.back()))
        return std::nullopt;
    std::size_t end = text.size();
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    for (auto separator : kSeparators) {
        if (text.substr(0, end).ends_with(separator)) {
            end -= separator.size();
            break;
        }
    }
    if (end == text.size())
        return std::nullopt;
    while (end > 0 && isBlank(text[end - 1]))
        --end;
    return text.size() - end;
}

bool consistsOfSeparators(std::string_view text)
{
    while (!text.empty()) {
        auto run = separatorRun(text);
        if (!run)
            return false;
        text.remove_prefix(*run);
    }
    return true;
}

}

std::optional<std::string> removingTitlePrefixesAndSuffixes(std::string_view title, std::string_view prefixOrSuffix,
    bool alsoRemoveIfFullString)
{
    std::string_view name = trimmingBlanks(prefixOrSuffix);
    if (name.empty())
        return std::string(title);
    std::string_view rest = trimmingBlanks(title);
    if (rest == name)
        return alsoRemoveIfFullString ? std::nullopt : std::optional<std::string>(std::string(title));

    bool changed = false;
    if (rest.starts_with(name)) {
        if (auto run = leadingSeparatorRun(rest.substr(name.size()))) {
            rest.remove_prefix(name.size() + *run);
            changed = true;
        }
    }
    if (rest.ends_with(name) && rest.size() > name.size()) {
        if (auto run = trailingSeparatorRun(rest.substr(0, rest.size() - name.size()))) {
            rest.remove_suffix(name.size() + *run);
            changed = true;
        }
    }
    if (!changed)
        return std::string(title);
    if (rest.empty() || consistsOfSeparators(rest))
        return std::nullopt;
    return std::string(rest);
}
