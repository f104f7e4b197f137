#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Date.h"

namespace kit {

// Formats and reads dates with an ICU date pattern ("EEE dd MMM y", "HH:mm") in a locale and a
// time zone; by default the current locale and the default zone of Calendar::current().
// For report headings and titles. Formatting may be called from several threads at once.
class DateFormatter {
public:
    DateFormatter();
    explicit DateFormatter(std::string pattern, std::string locale = {}, std::string timeZone = {});
    ~DateFormatter();
    DateFormatter(DateFormatter const& other);
    DateFormatter& operator=(DateFormatter const& other);

    std::string const& dateFormat() const;
    void setDateFormat(std::string pattern);
    // The locale's own pattern for the fields of a template: "EEE dd MMM y" gives
    // "EEE, dd. MMM y" in German and "EEE, dd MMM y" in British English.
    void setLocalizedDateFormatFromTemplate(std::string_view skeleton);

    // The locale's own pattern of a date style, without the time: medium gives "Dec 26, 2026"
    // in American English and "26.12.2026" in German.
    enum class Style { Short, Medium, Long, Full };
    void setDateStyle(Style style);

    std::string const& localeIdentifier() const;
    void setLocale(std::string identifier);
    std::string const& timeZoneIdentifier() const;
    // An unknown zone is refused and leaves the zone as it was.
    bool setTimeZone(std::string identifier);

    std::string string(Date date) const;
    // The date the whole text stands for, or none.
    std::optional<Date> date(std::string_view text) const;

    struct Engine;

private:
    void rebuild();

    std::string m_pattern;
    std::string m_locale;
    std::string m_timeZone;
    std::unique_ptr<Engine> m_engine;
};

}
