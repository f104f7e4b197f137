#pragma once

#include <optional>
#include <string>

#include "kit/foundation/Date.h"

// Measures how long the user spends on one screen of the main window (a layout), from
// startTracking to endTracking, and logs the screen's name and the duration, rounded to the
// analytics' log scale, once. The main window keeps one tracker while it is key. Main thread.
class ScreenDurationTracker {
public:
    static constexpr auto kEvent = "ScreenDurationTracker.screenDuration";
    static constexpr auto kScreenNameAttribute = "screenName";
    static constexpr auto kDurationAttribute = "duration";

    explicit ScreenDurationTracker(std::string screenName);

    std::string const& screenName() const { return m_screenName; }
    bool isTracking() const { return m_start.has_value() && !m_ended; }

    // A second start while tracking keeps the first.
    void startTracking();
    // Logs once; without a start it logs nothing.
    void endTracking();

private:
    std::string m_screenName;
    std::optional<kit::Date> m_start;
    bool m_ended = false;
};
