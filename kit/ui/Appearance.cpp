#include "kit/ui/Appearance.h"

namespace kit {

std::optional<Appearance> Appearance::named(std::string_view name)
{
    for (auto const& candidate : { aqua(), darkAqua(), vibrantLight(), vibrantDark() }) {
        if (candidate.name() == name)
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Appearance::bestMatch(std::vector<std::string> const& names) const
{
    for (auto const& name : names) {
        if (name == m_name)
            return name;
    }
    for (auto const& name : names) {
        auto known = named(name);
        if (known && known->isDark() == m_dark)
            return name;
    }
    return std::nullopt;
}

}
