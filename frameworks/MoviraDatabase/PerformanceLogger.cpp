#include "frameworks/MoviraDatabase/PerformanceLogger.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "kit/foundation/Log.h"

namespace {

struct State {
    std::mutex mutex;
    std::deque<PerformanceLogger::Event> events;
    // The uptime of the latest event for each label and context that asked for bounce detection.
    std::map<std::pair<std::string, std::string>, double> lastSeen;
};

State& state()
{
    static State shared;
    return shared;
}

void write(PerformanceLogger::Event const& event)
{
    std::string line = fmt::format("Performance: {}", event.label);
    if (event.duration)
        line += fmt::format(" took {:.3f} s", *event.duration);
    if (event.context)
        line += fmt::format(" ({})", *event.context);
    if (event.extraInfo)
        line += fmt::format(" {}", *event.extraInfo);
    if (event.isBounce)
        line += " [bounce]";
    if (event.wasCancelled)
        line += " [cancelled]";
    kit::log(event.isBounce ? kit::LogLevel::Warning : kit::LogLevel::Info, line);
}

}

void PerformanceLogger::logEvent(std::string_view label, Options options)
{
    double now = kit::Clock::current().uptime();
    Event event;
    event.label = std::string(label);
    if (options.start)
        event.duration = now - *options.start;
    event.extraInfo = std::move(options.extraInfo);
    event.context = std::move(options.context);
    event.wasCancelled = options.eventWasCancelled;

    auto& shared = state();
    {
        std::lock_guard lock(shared.mutex);
        if (options.detectBounces) {
            auto key = std::make_pair(event.label, event.context.value_or(""));
            auto found = shared.lastSeen.find(key);
            event.isBounce = found != shared.lastSeen.end() && now - found->second < kBounceInterval;
            shared.lastSeen[key] = now;
        }
        event.wasLogged = options.alwaysLog || event.isBounce || (event.duration && *event.duration >= kSlowEventThreshold);
        shared.events.push_back(event);
        while (shared.events.size() > kKeptEvents)
            shared.events.pop_front();
    }
    if (event.wasLogged)
        write(event);
}

void PerformanceLogger::logEvent(std::string_view label)
{
    logEvent(label, Options {});
}

std::vector<PerformanceLogger::Event> PerformanceLogger::recordedEvents()
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    return { shared.events.begin(), shared.events.end() };
}

void PerformanceLogger::resetForTesting()
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.events.clear();
    shared.lastSeen.clear();
}
