#pragma once

#include <iterator>
#include <type_traits>
#include <utility>

// The first non-empty result of `transform` over the elements of `range`, in order; the empty
// result when every element gives an empty one (or the range is empty). `transform` is called
// for no element after the first that gives a result, so a costly reader (an accessibility
// query, a regular expression) stops as soon as one answer is found. The result type is what
// `transform` returns: a std::optional, a smart pointer or any type that tests as a Bool.
template<typename Range, typename Transform>
auto firstNonNil(Range&& range, Transform&& transform)
{
    using Result = std::decay_t<decltype(transform(*std::begin(range)))>;
    for (auto&& element : range) {
        Result result = transform(element);
        if (result)
            return result;
    }
    return Result {};
}
