#include "kit/foundation/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

namespace kit {

namespace {

std::mutex g_mutex;
Log::Sink g_sink;
std::set<std::string, std::less<>> g_onceKeys;
std::atomic<LogLevel> g_minimumLevel { LogLevel::Info };

}

Log::Sink Log::setSink(Sink sink)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

void Log::setMinimumLevel(LogLevel level)
{
    g_minimumLevel.store(level, std::memory_order_relaxed);
}

LogLevel Log::minimumLevel()
{
    return g_minimumLevel.load(std::memory_order_relaxed);
}

bool Log::isEnabled(LogLevel level)
{
    return level >= minimumLevel();
}

char const* Log::levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "DEBUG";
    case LogLevel::Info:
        return "INFO";
    case LogLevel::Warning:
        return "WARNING";
    case LogLevel::Error:
        return "ERROR";
    }
    return "INFO";
}

std::string Log::formatted(LogRecord const& record)
{
    return fmt::format("{} [{}] {}", record.time.iso8601(), levelName(record.level), record.message);
}

void Log::resetForTesting()
{
    std::lock_guard lock(g_mutex);
    g_sink = nullptr;
    g_onceKeys.clear();
    g_minimumLevel.store(LogLevel::Info, std::memory_order_relaxed);
}

void log(LogLevel level, std::string_view message)
{
    if (!Log::isEnabled(level))
        return;
    LogRecord record { Date::now(), level, std::string(message) };
    Log::Sink sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    // The sink runs outside the lock so that it may log itself.
    if (sink) {
        sink(record);
        return;
    }
    auto line = Log::formatted(record);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

bool logOnce(std::string_view key, LogLevel level, std::string_view message)
{
    {
        std::lock_guard lock(g_mutex);
        if (g_onceKeys.contains(key))
            return false;
        g_onceKeys.emplace(key);
    }
    log(level, message);
    return true;
}

}
