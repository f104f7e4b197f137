#pragma once

#include <optional>

#include "kit/ui/AttributedString.h"
#include "kit/ui/Image.h"

namespace kit::charts {

class ChartViewBase;

// A chart drawn into an image of `width` x `height` points at `scale` pixels per point, on
// white: an optional title above the chart and two optional lines below it, one at the left and
// one at the right, the margins following the chart's own plotting area (at least 10 points).
// The chart is laid out for the band between them and gets its former frame back afterwards.
// None when the bitmap cannot be made (sizes that are not finite or too large).
std::optional<Image> makeShareableChartImage(ChartViewBase& chart, std::optional<AttributedString> const& title,
    std::optional<AttributedString> const& leftLine, std::optional<AttributedString> const& rightLine, double width, double height,
    double scale);

}
