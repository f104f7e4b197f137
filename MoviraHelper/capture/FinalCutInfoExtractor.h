#pragma once

#include <optional>
#include <string>
#include <vector>

#include "MoviraHelper/capture/AccessibilityToolkit.h"

class MVActivity;

// The extractor for Final Cut. Where the user is in the library shows in the rows selected in
// the two outline views of the window's topmost pane; each of those rows, preceded by the rows
// that disclose it, becomes part of the activity's path components. Stateless; never
// instantiated; every call walks the tree afresh.
class FinalCutInfoExtractor {
public:
    FinalCutInfoExtractor() = delete;

    static void writeDetailsForActivity(MVActivity& activity);

    // The text a row shows: the value of its first text field, else of its first static text,
    // else the text of its first cell, else that of its first group. Never empty when present.
    static std::optional<std::string> firstTextOfElement(kit::AXElementRef const& element);
    // firstTextOfElement of each element in order; elements without text are left out.
    static std::vector<std::string> textsOfElements(AXElements const& elements);
    // The rows that disclose the row, outermost first, and the row itself last.
    static AXElements disclosingRowChain(kit::AXElementRef const& row);
};
