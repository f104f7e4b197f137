#pragma once

#include <functional>
#include <optional>
#include <string>

#include "kit/foundation/Date.h"

namespace kit {

// The date-range picker's one process-wide listener for the dates it could not use: stored
// data that does not read back as a value, a step or a period that leaves the calendar. The
// program installs its logger once at start-up; without one the picker still falls back
// quietly. Any thread.
class DateErrorLogger {
public:
    // `context` names what failed ("decodeStoredRange"); the date is the refused one, when known.
    using Handler = std::function<void(std::string const& context, std::optional<Date> const& date)>;

    // Replaces whatever logger was installed; an empty handler removes it.
    static void install(Handler handler);
    static bool isInstalled();
    static void log(std::string const& context, std::optional<Date> const& date = std::nullopt);

    static void resetForTesting() { install({}); }
};

}
