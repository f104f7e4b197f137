#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "kit/foundation/Date.h"

namespace kit {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogRecord {
    Date time;
    LogLevel level = LogLevel::Info;
    std::string message;
};

// The process's diagnostic log. Lines go to standard error as "<ISO time> [LEVEL] message",
// with the time read from the installed clock; a sink installed by a test (or by a program
// that keeps its own log file) receives the records instead. Thread-safe.
class Log {
public:
    using Sink = std::function<void(LogRecord const&)>;

    // Installs a sink (none writes to standard error again) and gives back the one before.
    static Sink setSink(Sink sink);
    // Records below the level are dropped; Info by default.
    static void setMinimumLevel(LogLevel level);
    static LogLevel minimumLevel();
    static bool isEnabled(LogLevel level);

    // "DEBUG", "INFO", "WARNING", "ERROR".
    static char const* levelName(LogLevel level);
    // The line written to standard error for a record, without the line end.
    static std::string formatted(LogRecord const& record);

    // Puts back the default sink and level and forgets the keys of logOnce.
    static void resetForTesting();
};

void log(LogLevel level, std::string_view message);

// Logs the message only the first time the key is used in the process; gives whether this was
// the first time.
bool logOnce(std::string_view key, LogLevel level, std::string_view message);

template<typename... Arguments>
void logDebug(fmt::format_string<Arguments...> format, Arguments&&... arguments)
{
    if (Log::isEnabled(LogLevel::Debug))
        log(LogLevel::Debug, fmt::format(format, std::forward<Arguments>(arguments)...));
}

template<typename... Arguments>
void logInfo(fmt::format_string<Arguments...> format, Arguments&&... arguments)
{
    if (Log::isEnabled(LogLevel::Info))
        log(LogLevel::Info, fmt::format(format, std::forward<Arguments>(arguments)...));
}

template<typename... Arguments>
void logWarning(fmt::format_string<Arguments...> format, Arguments&&... arguments)
{
    if (Log::isEnabled(LogLevel::Warning))
        log(LogLevel::Warning, fmt::format(format, std::forward<Arguments>(arguments)...));
}

template<typename... Arguments>
void logError(fmt::format_string<Arguments...> format, Arguments&&... arguments)
{
    if (Log::isEnabled(LogLevel::Error))
        log(LogLevel::Error, fmt::format(format, std::forward<Arguments>(arguments)...));
}

}
