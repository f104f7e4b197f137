#pragma once

#include <compare>
#include <string>

namespace kit {

// A point in time: seconds since 1970-01-01 00:00:00 UTC, as a value. `now()` reads the
// installed clock, so tests that install a manual clock see their own time everywhere.
// Calendar arithmetic (days, time zones) lives in Calendar.
class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : m_seconds(secondsSince1970) { }

    static Date now();
    static constexpr Date distantPast() { return Date(-62135769600.0); }
    static constexpr Date distantFuture() { return Date(64092211200.0); }

    constexpr double timeIntervalSince1970() const { return m_seconds; }
    constexpr double timeIntervalSince(Date other) const { return m_seconds - other.m_seconds; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(m_seconds + seconds); }
    // The same instant with the fraction of a second dropped (towards the past).
    Date withoutFractionalSeconds() const;

    // ISO 8601 in UTC with milliseconds, "2026-12-21T07:14:02.000Z": for logs and files.
    std::string iso8601() const;

    constexpr auto operator<=>(Date const&) const = default;
    constexpr bool operator==(Date const&) const = default;

private:
    double m_seconds = 0;
};

}
