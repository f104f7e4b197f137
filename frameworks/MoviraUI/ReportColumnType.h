#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/ui/SortDescriptor.h"

// The kinds of column a multi-column report can show. The duration column is always there; the
// other kinds are chosen by the user, and each distinct value of the chosen kinds makes a row.
enum class ReportColumnType : std::uint8_t {
    duration = 0,
    project = 1,
    title = 2,
    notes = 3,
    timespan = 4,
};

inline constexpr std::array<ReportColumnType, 5> kAllReportColumnTypes {
    ReportColumnType::duration,
    ReportColumnType::project,
    ReportColumnType::title,
    ReportColumnType::notes,
    ReportColumnType::timespan,
};

// The kind's name ("duration"), as stored and logged.
std::string_view name(ReportColumnType type);
std::optional<ReportColumnType> reportColumnTypeNamed(std::string_view name);
// The identifier of the kind's table column and sort key: "report_" followed by its name.
std::string columnIdentifier(ReportColumnType type);
// The kind a table column identifier names, or none for any other identifier.
std::optional<ReportColumnType> reportColumnTypeForColumnIdentifier(std::string_view columnIdentifier);
// The table's sort descriptor for a kind: keyed by its column identifier.
kit::SortDescriptor sortDescriptor(ReportColumnType type, bool descending);
