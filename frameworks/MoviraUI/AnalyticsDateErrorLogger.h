#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Date.h"

// Hears the dates the date-range picker could not make sense of (a stored range that does not
// decode, a step that would leave the calendar) and sends each as a usage event, with a line
// in the diagnostic log, so that such faults are seen without the user reporting them. The
// main program installs the shared instance as the picker's logger at start-up. Any thread.
class AnalyticsDateErrorLogger {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kDateErrorEvent = "AnalyticsDateErrorLogger.dateError";
    static constexpr auto kContextAttribute = "context";
    static constexpr auto kDateAttribute = "date";

    static std::shared_ptr<AnalyticsDateErrorLogger> const& sharedInstance();
    explicit AnalyticsDateErrorLogger(Private) { }

    // `context` names what failed ("decodeStoredRange"); the date is the one that was refused,
    // when there is one.
    void logDateError(std::string const& context, std::optional<kit::Date> const& date = std::nullopt) const;
};
