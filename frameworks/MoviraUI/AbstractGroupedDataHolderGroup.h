#pragma once

#include <string>

// One group of a graph-data holder, drawn as one bar: a short label under the bar and a long
// label for the hover popover. The groupers' groups are values that implement it.
class AbstractGroupedDataHolderGroup {
public:
    virtual ~AbstractGroupedDataHolderGroup() = default;
    virtual std::string shortLabel() const = 0;
    virtual std::string longLabel() const = 0;
};
