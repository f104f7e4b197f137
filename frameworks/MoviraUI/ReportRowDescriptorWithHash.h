#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"

// What makes a report row: the values of the chosen column kinds that its records share. The
// kinds that are not chosen stay empty, so records that differ only there fall into one row.
struct ReportRowDescriptor {
    std::optional<std::int64_t> projectID {};
    std::optional<std::string> title {};
    std::optional<std::string> notes {};
    std::optional<DateRangeHolder> timespan {};
    bool operator==(ReportRowDescriptor const&) const = default;
};

// A row's descriptor with its hash worked out once, since a year of records is looked up by it.
class ReportRowDescriptorWithHash {
public:
    explicit ReportRowDescriptorWithHash(ReportRowDescriptor descriptor);

    ReportRowDescriptor const& descriptor() const { return m_descriptor; }
    std::size_t hash() const { return m_hash; }
    bool operator==(ReportRowDescriptorWithHash const& other) const
    {
        return m_hash == other.m_hash && m_descriptor == other.m_descriptor;
    }

    struct Hasher {
        std::size_t operator()(ReportRowDescriptorWithHash const& value) const { return value.hash(); }
    };

private:
    ReportRowDescriptor m_descriptor;
    std::size_t m_hash;
};
