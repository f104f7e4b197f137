#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the reports screen's export button produces and how: the kind of file (or a print),
// how durations are written, and two switches of the hierarchical report's writer. A value;
// the export settings controller keeps the user's choices in a builder.
struct ExportSettings {
    enum class ExportType : std::uint8_t {
        xlsx = 0,
        csv = 1,
        print = 2,
        html = 3,
        json = 4,
    };
    enum class DurationFormat : std::uint8_t {
        hoursMinutesSeconds = 0, // "1:05:07"
        hoursMinutes = 1,        // "1:05"
        decimalHours = 2,        // "1.09"
    };
    static constexpr std::array kAllExportTypes { ExportType::xlsx, ExportType::csv, ExportType::print, ExportType::html, ExportType::json };
    static constexpr std::array kAllDurationFormats { DurationFormat::hoursMinutesSeconds, DurationFormat::hoursMinutes,
        DurationFormat::decimalHours };

    ExportType exportType = ExportType::xlsx;
    DurationFormat durationFormat = DurationFormat::hoursMinutesSeconds;
    bool includeBelowDurationThresholdEntries = false;
    bool groupInExport = true;

    bool operator==(ExportSettings const&) const = default;

    class Builder;
};

// The user's choices while they are being made; exportSettings() gives the value of the moment.
class ExportSettings::Builder {
public:
    Builder() = default;
    explicit Builder(ExportSettings settings) : m_settings(settings) { }

    ExportSettings exportSettings() const { return m_settings; }
    void setExportType(ExportType type) { m_settings.exportType = type; }
    void setDurationFormat(DurationFormat format) { m_settings.durationFormat = format; }
    void setIncludeBelowDurationThresholdEntries(bool include) { m_settings.includeBelowDurationThresholdEntries = include; }
    void setGroupInExport(bool group) { m_settings.groupInExport = group; }

private:
    ExportSettings m_settings;
};

// The printed names, as event names and attributes carry them: "xlsx", "csv", "print", "html",
// "json"; "hoursMinutesSeconds", "hoursMinutes", "decimalHours".
std::string_view name(ExportSettings::ExportType type);
std::string_view name(ExportSettings::DurationFormat format);
// What the user picks from: "Excel (.xlsx)", "Print", ...
std::string title(ExportSettings::ExportType type);
std::string title(ExportSettings::DurationFormat format);
// The extension of the file an export proposes; none for printing.
std::optional<std::string> fileExtension(ExportSettings::ExportType type);
std::optional<ExportSettings::ExportType> exportTypeFromRawValue(long long raw);
std::optional<ExportSettings::DurationFormat> durationFormatFromRawValue(long long raw);
// A duration in seconds as the format writes it; a value that is not finite gives an empty text.
std::string format(ExportSettings::DurationFormat format, double seconds);
