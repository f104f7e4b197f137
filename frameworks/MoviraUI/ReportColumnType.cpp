#include "frameworks/MoviraUI/ReportColumnType.h"

namespace {

constexpr std::string_view kColumnIdentifierPrefix = "report_";

}

std::string_view name(ReportColumnType type)
{
    switch (type) {
    case ReportColumnType::duration:
        return "duration";
    case ReportColumnType::project:
        return "project";
    case ReportColumnType::title:
        return "title";
    case ReportColumnType::notes:
        return "notes";
    case ReportColumnType::timespan:
        return "timespan";
    }
    return {};
}

std::optional<ReportColumnType> reportColumnTypeNamed(std::string_view text)
{
    for (auto type : kAllReportColumnTypes) {
        if (name(type) == text)
            return type;
    }
    return std::nullopt;
}

std::string columnIdentifier(ReportColumnType type)
{
    return std::string(kColumnIdentifierPrefix) + std::string(name(type));
}

std::optional<ReportColumnType> reportColumnTypeForColumnIdentifier(std::string_view identifier)
{
    if (!identifier.starts_with(kColumnIdentifierPrefix))
        return std::nullopt;
    return reportColumnTypeNamed(identifier.substr(kColumnIdentifierPrefix.size()));
}

kit::SortDescriptor sortDescriptor(ReportColumnType type, bool descending)
{
    return { columnIdentifier(type), !descending, {} };
}
