#pragma once

#include "kit/foundation/Geometry.h"

namespace kit::charts {

// A highlighted value: the x of its entry (for a pie, the slice's index), its value, the data
// set, the part of a stacked bar (-1 for none) and where the chart draws it.
struct Highlight {
    double x = 0;
    double y = 0;
    int dataSetIndex = 0;
    int stackIndex = -1;
    Point drawPosition;

    // Two highlights name the same value; where it is drawn does not matter.
    bool sameValue(Highlight const& other) const
    {
        return x == other.x && dataSetIndex == other.dataSetIndex && stackIndex == other.stackIndex;
    }
};

}
