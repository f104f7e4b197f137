#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

namespace kit {

// One key of a sort order: the key (none for a descriptor that compares whole objects with its
// comparator), the direction and an optional comparator (negative, zero or positive). A value;
// two descriptors are equal when key and direction are.
struct SortDescriptor {
    using Comparator = std::function<int(std::any const&, std::any const&)>;

    std::optional<std::string> key;
    bool ascending = true;
    Comparator comparator;

    SortDescriptor reversed() const
    {
        SortDescriptor copy = *this;
        copy.ascending = !ascending;
        return copy;
    }
    bool operator==(SortDescriptor const& other) const { return key == other.key && ascending == other.ascending; }
};

}
