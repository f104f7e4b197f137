#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "kit/foundation/Fatal.h"

// A vector kept in order by a comparison, for lists that search by position (the activities of
// a range by start). Built from elements that are already in order, or sorted on building.
template<typename T, typename Compare = std::less<T>>
class SortedArray {
public:
    SortedArray() = default;
    // Elements known to be in order: checked, not sorted again.
    static SortedArray presorted(std::vector<T> elements, Compare compare = {})
    {
        KIT_ASSERT(std::is_sorted(elements.begin(), elements.end(), compare), "presorted elements must be in order");
        return SortedArray(std::move(elements), compare);
    }
    // Sorts the elements, keeping equal ones in their order.
    static SortedArray sorting(std::vector<T> elements, Compare compare = {})
    {
        std::stable_sort(elements.begin(), elements.end(), compare);
        return SortedArray(std::move(elements), compare);
    }

    std::vector<T> const& elements() const { return m_elements; }
    std::size_t size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }
    T const& operator[](std::size_t index) const { return m_elements[index]; }
    auto begin() const { return m_elements.begin(); }
    auto end() const { return m_elements.end(); }

    // Inserts after any equal elements; gives the new element's index.
    std::size_t insert(T element)
    {
        auto at = std::upper_bound(m_elements.begin(), m_elements.end(), element, m_compare);
        auto index = static_cast<std::size_t>(at - m_elements.begin());
        m_elements.insert(at, std::move(element));
        return index;
    }
    // The index of the first element not ordered before `value`.
    template<typename Key>
    std::size_t lowerBound(Key const& value) const
    {
        return static_cast<std::size_t>(std::lower_bound(m_elements.begin(), m_elements.end(), value, m_compare) - m_elements.begin());
    }

private:
    SortedArray(std::vector<T> elements, Compare compare) : m_elements(std::move(elements)), m_compare(compare) { }

    std::vector<T> m_elements;
    Compare m_compare {};
};
