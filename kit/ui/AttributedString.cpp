#include "kit/ui/AttributedString.h"

#include <algorithm>

namespace kit {

AttributedString::AttributedString(std::string string, Attributes attributes)
{
    append(string, std::move(attributes));
}

std::string AttributedString::textOf(Run const& run) const
{
    return m_string.substr(static_cast<std::size_t>(run.range.location), static_cast<std::size_t>(run.range.length));
}

void AttributedString::append(std::string const& text, Attributes attributes)
{
    if (text.empty())
        return;
    Range range { static_cast<long long>(m_string.size()), static_cast<long long>(text.size()) };
    m_string += text;
    if (!m_runs.empty() && m_runs.back().attributes == attributes) {
        m_runs.back().range.length += range.length;
        return;
    }
    m_runs.push_back({ range, std::move(attributes) });
}

void AttributedString::append(AttributedString const& other)
{
    for (auto const& run : other.m_runs)
        append(other.textOf(run), run.attributes);
}

std::optional<TextAttributes> AttributedString::attributesAt(std::size_t index) const
{
    auto position = static_cast<long long>(index);
    for (auto const& run : m_runs) {
        if (position >= run.range.location && position < run.range.location + run.range.length)
            return run.attributes;
    }
    return std::nullopt;
}

void AttributedString::modifyAttributes(Range range, std::function<void(Attributes&)> const& change)
{
    auto size = static_cast<long long>(m_string.size());
    long long start = std::clamp(range.location, 0LL, size);
    long long end = std::clamp(range.location + std::max(0LL, range.length), start, size);
    if (start == end)
        return;
    std::vector<Run> runs;
    for (auto const& run : m_runs) {
        long long runStart = run.range.location;
        long long runEnd = run.range.location + run.range.length;
        long long cuts[] = { runStart, std::clamp(start, runStart, runEnd), std::clamp(end, runStart, runEnd), runEnd };
        for (int i = 0; i < 3; ++i) {
            if (cuts[i + 1] <= cuts[i])
                continue;
            Run piece { { cuts[i], cuts[i + 1] - cuts[i] }, run.attributes };
            if (i == 1)
                change(piece.attributes);
            runs.push_back(std::move(piece));
        }
    }
    m_runs = std::move(runs);
    mergeRuns();
}

void AttributedString::modifyAttributesOfWholeString(std::function<void(Attributes&)> const& change)
{
    modifyAttributes({ 0, static_cast<long long>(m_string.size()) }, change);
}

void AttributedString::mergeRuns()
{
    std::vector<Run> merged;
    for (auto& run : m_runs) {
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().range.length += run.range.length;
            continue;
        }
        merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
}

std::optional<Range> AttributedString::rangeOf(std::string const& text) const
{
    if (text.empty())
        return std::nullopt;
    auto found = m_string.find(text);
    if (found == std::string::npos)
        return std::nullopt;
    return Range { static_cast<long long>(found), static_cast<long long>(text.size()) };
}

std::vector<AttributedString::Link> AttributedString::links() const
{
    std::vector<Link> result;
    for (auto const& run : m_runs) {
        if (!run.attributes.link)
            continue;
        // Neighbouring runs of one link (a bold word inside it) make one link.
        if (!result.empty() && result.back().target == *run.attributes.link
            && result.back().range.location + result.back().range.length == run.range.location) {
            result.back().range.length += run.range.length;
            continue;
        }
        result.push_back({ run.range, *run.attributes.link });
    }
    return result;
}

}
