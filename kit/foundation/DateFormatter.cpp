#include "kit/foundation/DateFormatter.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <mutex>

#include "kit/foundation/Calendar.h"
#include "kit/foundation/Localization.h"

namespace kit {

struct DateFormatter::Engine {
    std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> format;
};

namespace {

std::unique_ptr<icu::TimeZone> knownZone(std::string const& identifier)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    if (!zone)
        return nullptr;
    icu::UnicodeString id;
    zone->getID(id);
    if (id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID))
        return nullptr;
    return zone;
}

}

DateFormatter::DateFormatter()
    : DateFormatter(std::string())
{
}

DateFormatter::DateFormatter(std::string pattern, std::string locale, std::string timeZone)
    : m_pattern(std::move(pattern))
    , m_locale(locale.empty() ? Localization::currentLocaleIdentifier() : std::move(locale))
    , m_timeZone(timeZone)
{
    if (m_timeZone.empty() || !knownZone(m_timeZone))
        m_timeZone = Calendar::defaultTimeZoneIdentifier();
    rebuild();
}

DateFormatter::~DateFormatter() = default;

DateFormatter::DateFormatter(DateFormatter const& other)
    : m_pattern(other.m_pattern)
    , m_locale(other.m_locale)
    , m_timeZone(other.m_timeZone)
{
    rebuild();
}

DateFormatter& DateFormatter::operator=(DateFormatter const& other)
{
    if (this == &other)
        return *this;
    m_pattern = other.m_pattern;
    m_locale = other.m_locale;
    m_timeZone = other.m_timeZone;
    rebuild();
    return *this;
}

void DateFormatter::rebuild()
{
    auto engine = std::make_unique<Engine>();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(m_locale.c_str());
    engine->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(m_pattern), locale, status);
    if (U_FAILURE(status)) {
        // A pattern ICU refuses formats nothing rather than something wrong.
        status = U_ZERO_ERROR;
        engine->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), locale, status);
    }
    if (auto zone = knownZone(m_timeZone))
        engine->format->adoptTimeZone(zone.release());
    engine->format->setLenient(false);
    m_engine = std::move(engine);
}

std::string const& DateFormatter::dateFormat() const
{
    return m_pattern;
}

void DateFormatter::setDateFormat(std::string pattern)
{
    m_pattern = std::move(pattern);
    rebuild();
}

void DateFormatter::setDateStyle(Style style)
{
    static constexpr icu::DateFormat::EStyle kStyles[] = { icu::DateFormat::kShort, icu::DateFormat::kMedium,
        icu::DateFormat::kLong, icu::DateFormat::kFull };
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(kStyles[static_cast<int>(style)], icu::Locale(m_locale.c_str())));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple)
        return;
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    std::string text;
    pattern.toUTF8String(text);
    setDateFormat(std::move(text));
}

void DateFormatter::setLocalizedDateFormatFromTemplate(std::string_view skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(m_locale.c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return;
    auto best = generator->getBestPattern(
        icu::UnicodeString::fromUTF8(icu::StringPiece(skeleton.data(), static_cast<int32_t>(skeleton.size()))), status);
    if (U_FAILURE(status))
        return;
    std::string pattern;
    best.toUTF8String(pattern);
    setDateFormat(std::move(pattern));
}

std::string const& DateFormatter::localeIdentifier() const
{
    return m_locale;
}

void DateFormatter::setLocale(std::string identifier)
{
    m_locale = std::move(identifier);
    rebuild();
}

std::string const& DateFormatter::timeZoneIdentifier() const
{
    return m_timeZone;
}

bool DateFormatter::setTimeZone(std::string identifier)
{
    if (!knownZone(identifier))
        return false;
    m_timeZone = std::move(identifier);
    rebuild();
    return true;
}

std::string DateFormatter::string(Date date) const
{
    icu::UnicodeString text;
    {
        std::lock_guard lock(m_engine->mutex);
        m_engine->format->format(date.timeIntervalSince1970() * 1000.0, text);
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<Date> DateFormatter::date(std::string_view text) const
{
    auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    UDate parsed = 0;
    {
        std::lock_guard lock(m_engine->mutex);
        parsed = m_engine->format->parse(input, position);
    }
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || input.isEmpty())
        return std::nullopt;
    return Date(parsed / 1000.0);
}

}
