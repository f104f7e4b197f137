#include "kit/ui/Selector.h"

#include <mutex>
#include <unordered_set>

namespace kit {

namespace {

struct InternTable {
    std::mutex mutex;
    std::unordered_set<std::string> names;
};

InternTable& internTable()
{
    static InternTable table;
    return table;
}

std::string const& emptyName()
{
    static std::string const empty;
    return empty;
}

}

Selector::Selector(std::string_view name)
{
    if (name.empty())
        return;
    auto& table = internTable();
    std::lock_guard lock(table.mutex);
    // Elements of an unordered_set keep their address for as long as they are in it.
    m_name = &*table.names.emplace(name).first;
}

std::string const& Selector::name() const
{
    return m_name ? *m_name : emptyName();
}

std::strong_ordering Selector::operator<=>(Selector const& other) const
{
    if (m_name == other.m_name)
        return std::strong_ordering::equal;
    int c = name().compare(other.name());
    return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
}

}
