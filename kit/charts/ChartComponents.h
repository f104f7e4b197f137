#pragma once

#include <optional>
#include <string>

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

namespace kit::charts {

// The legend of a chart: one form and label per data set (per part of stacked bars, per
// slice of a pie), placed by its alignments and orientation; enabled, it takes room from the
// plot on its side. Raw values as the library has them.
struct Legend {
    enum class HorizontalAlignment : int { Left = 0, Center = 1, Right = 2 };
    enum class VerticalAlignment : int { Top = 0, Center = 1, Bottom = 2 };
    enum class Orientation : int { Horizontal = 0, Vertical = 1 };

    bool enabled = true;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Bottom;
    Orientation orientation = Orientation::Horizontal;
    Font font = Font::systemFont(10);
    Color textColor = Color::black();
    double formSize = 8;
    double formToTextSpace = 3;
    double xEntrySpace = 6;
    double yEntrySpace = 0;
};

// The description text written in a corner of the chart; none draws nothing.
struct Description {
    bool enabled = true;
    std::optional<std::string> text;
    Font font = Font::systemFont(8);
    Color textColor = Color::black();
};

}
