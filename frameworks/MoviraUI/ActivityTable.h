#pragma once

#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"

// Activities as plain text, the way both programs print them on a terminal: one line each with
// start, duration, application, window title and the document or URL, under a header line,
// columns aligned by the characters a terminal shows.
class ActivityTable {
public:
    ActivityTable() = delete;

    static std::string text(std::vector<AppActivityWithStrings> const& activities);

    // Rows of cells as aligned columns, two spaces apart; the last column is not padded and no
    // line ends in spaces.
    static std::string alignedColumns(std::vector<std::vector<std::string>> const& rows);
    // Characters as a terminal shows them: UTF-8 continuation bytes take no column.
    static std::size_t displayWidth(std::string const& text);
};
