#include "kit/ui/AttributedString.h"

namespace kit {

AttributedString::AttributedString(std::string string, Attributes attributes)
{
    append(string, std::move(attributes));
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
        append(other.m_string.substr(static_cast<std::size_t>(run.range.location), static_cast<std::size_t>(run.range.length)), run.attributes);
}

}
