#include "frameworks/MoviraUI/ExportSettings.h"

#include <cmath>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/DurationFormatter.h"
#include "kit/foundation/Localization.h"

using ExportType = ExportSettings::ExportType;
using DurationFormat = ExportSettings::DurationFormat;

std::string_view name(ExportType type)
{
    switch (type) {
    case ExportType::xlsx:
        return "xlsx";
    case ExportType::csv:
        return "csv";
    case ExportType::print:
        return "print";
    case ExportType::html:
        return "html";
    case ExportType::json:
        return "json";
    }
    return {};
}

std::string_view name(DurationFormat format)
{
    switch (format) {
    case DurationFormat::hoursMinutesSeconds:
        return "hoursMinutesSeconds";
    case DurationFormat::hoursMinutes:
        return "hoursMinutes";
    case DurationFormat::decimalHours:
        return "decimalHours";
    }
    return {};
}

std::string title(ExportType type)
{
    switch (type) {
    case ExportType::xlsx:
        return kit::localized("Excel (.xlsx)", "Export type: an Excel workbook.");
    case ExportType::csv:
        return kit::localized("CSV (.csv)", "Export type: comma-separated values.");
    case ExportType::print:
        return kit::localized("Print", "Export type: print the report.");
    case ExportType::html:
        return kit::localized("Web Page (.html)", "Export type: an HTML document.");
    case ExportType::json:
        return kit::localized("JSON (.json)", "Export type: a JSON file.");
    }
    return {};
}

std::string title(DurationFormat format)
{
    switch (format) {
    case DurationFormat::hoursMinutesSeconds:
        return kit::localized("Hours, minutes and seconds (1:05:07)", "Duration format of exports.");
    case DurationFormat::hoursMinutes:
        return kit::localized("Hours and minutes (1:05)", "Duration format of exports.");
    case DurationFormat::decimalHours:
        return kit::localized("Decimal hours (1.09)", "Duration format of exports.");
    }
    return {};
}

std::optional<std::string> fileExtension(ExportType type)
{
    if (type == ExportType::print)
        return std::nullopt;
    return std::string(name(type));
}

std::optional<ExportType> exportTypeFromRawValue(long long raw)
{
    for (auto type : ExportSettings::kAllExportTypes) {
        if (static_cast<long long>(type) == raw)
            return type;
    }
    return std::nullopt;
}

std::optional<DurationFormat> durationFormatFromRawValue(long long raw)
{
    for (auto format : ExportSettings::kAllDurationFormats) {
        if (static_cast<long long>(format) == raw)
            return format;
    }
    return std::nullopt;
}

std::string format(DurationFormat format, double seconds)
{
    if (!std::isfinite(seconds))
        return {};
    switch (format) {
    case DurationFormat::hoursMinutesSeconds:
        return DurationFormatter::positional.format(seconds);
    case DurationFormat::hoursMinutes:
        return DurationFormatter::positionalMinutes.format(seconds);
    case DurationFormat::decimalHours:
        return fmt::format("{:.2f}", seconds / 3600);
    }
    return {};
}
