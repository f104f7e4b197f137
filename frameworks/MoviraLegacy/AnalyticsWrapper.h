#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Date.h"
#include "kit/foundation/Value.h"

// Usage events of both programs. Each event is appended, with the time of the installed clock,
// as one JSON line to "analytics.jsonl" in the data folder:
//   {"time":"2026-12-21T09:00:00.000Z","name":"AppDelegate.onboardingStarted","flags":1}
//   {"time":"...","name":"RunningCallDetector.callStartDetected","attributes":{"bundleIdentifier":"us.zoom.xos"}}
// Attribute values use the tagged JSON of kit::Value, so a Bool stays a Bool. Nothing leaves the
// machine. Logging is fire and forget: a failure to write is reported once in the diagnostic
// log and never to the caller. Callable from any thread.
class AnalyticsWrapper {
public:
    using Attributes = kit::Value::Dictionary;

    // Flags of an event. Critical events are forced to disk before logEvent returns, so that
    // they survive a program that is about to quit.
    static constexpr int kNoFlags = 0;
    static constexpr int kCriticalFlag = 1;

    static constexpr auto kFileName = "analytics.jsonl";

    static void logEvent(std::string const& name, std::optional<Attributes> const& attributes = std::nullopt);
    static void logEvent(std::string const& name, std::optional<Attributes> const& attributes, int flags);

    // Forces every event logged so far to disk; the main program calls it before it quits.
    static void flush();

    // A count or a number of seconds as a coarse text, so that events carry magnitudes and
    // never exact values. The number goes up to the next step of the 1-2-5 series
    // (1, 2, 5, 10, 20, 50, 100, ...) and is written as that step: 0 gives "0", 0.3 gives "1",
    // 3 gives "5", 7 gives "10", 60 and 100 give "100", 101 gives "200". Negative numbers
    // mirror positive ones ("-5"); not-a-number gives "nan", the infinities "inf" and "-inf".
    static std::string roundNumberToLogScale(double number);

    // Where events go now (the data folder may move when MOVIRA_HOME changes).
    static std::filesystem::path logFilePath();

    struct LoggedEvent {
        kit::Date time;
        std::string name;
        std::optional<Attributes> attributes;
        int flags = kNoFlags;
    };
    // The events in the file at logFilePath(), oldest first; lines that cannot be read are
    // skipped. For tests and diagnostics.
    static std::vector<LoggedEvent> loggedEvents();
};
