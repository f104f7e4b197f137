#include "frameworks/MoviraUI/ReportRowDescriptorWithHash.h"

#include <functional>

namespace {

void combine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template<typename T>
void combineOptional(std::size_t& seed, std::optional<T> const& value)
{
    combine(seed, value ? std::hash<T> {}(*value) : 0x51ed27);
    combine(seed, value.has_value());
}

}

ReportRowDescriptorWithHash::ReportRowDescriptorWithHash(ReportRowDescriptor descriptor)
    : m_descriptor(std::move(descriptor))
    , m_hash(0)
{
    combineOptional(m_hash, m_descriptor.projectID);
    combineOptional(m_hash, m_descriptor.title);
    combineOptional(m_hash, m_descriptor.notes);
    if (m_descriptor.timespan) {
        combine(m_hash, std::hash<double> {}(m_descriptor.timespan->start.timeIntervalSince1970()));
        combine(m_hash, std::hash<double> {}(m_descriptor.timespan->end.timeIntervalSince1970()));
    }
}
