#pragma once

#include <optional>
#include <vector>

// The element at a signed index when it lies within the array, otherwise nothing: for indices
// that come from outside, such as menu tags.
template<typename T>
std::optional<T> safeElement(std::vector<T> const& array, long index)
{
    if (index < 0 || static_cast<unsigned long>(index) >= array.size())
        return std::nullopt;
    return array[static_cast<std::size_t>(index)];
}
