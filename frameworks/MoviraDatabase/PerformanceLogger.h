#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kit/foundation/Clock.h"

// Measures expensive work (reloads, chart builds, queries) under labels named after their
// owner ("FlatActivityListController.reloadData"). Every event is kept in memory (the latest
// few, for diagnostics and tests); slow ones, bounces and those asked to be always logged are
// also written to the diagnostic log (kit::Log). A bounce is the same label and context reported again within
// kBounceInterval, which points at work that is redone needlessly. Times are uptimes of
// kit::Clock, so a manual clock drives it in tests. Thread-safe.
class PerformanceLogger {
public:
    static constexpr double kSlowEventThreshold = 0.25;
    static constexpr double kBounceInterval = 0.5;
    static constexpr std::size_t kKeptEvents = 200;

    using Cancelable = std::shared_ptr<std::atomic<bool>>;

    struct Options {
        // The uptime at which the work began; none for an event without a duration.
        std::optional<double> start {};
        std::optional<std::string> extraInfo {};
        std::optional<std::string> context {};
        bool detectBounces = false;
        bool alwaysLog = false;
        bool eventWasCancelled = false;
    };

    struct WorkOptions {
        std::optional<std::string> extraInfo {};
        std::optional<std::string> context {};
        bool detectBounces = false;
        bool alwaysLog = false;
        // When set, the event counts as cancelled if the flag is true once the work is done.
        Cancelable cancelable {};
    };

    struct Event {
        std::string label {};
        std::optional<double> duration {};
        std::optional<std::string> extraInfo {};
        std::optional<std::string> context {};
        bool isBounce = false;
        bool wasCancelled = false;
        // Written to the diagnostic log as well.
        bool wasLogged = false;
    };

    // Records one finished event.
    static void logEvent(std::string_view label, Options options);
    static void logEvent(std::string_view label);

    // Runs the work once, records it under the label with its duration, and gives its result.
    template<typename Work>
    static auto logEvent(std::string_view label, WorkOptions options, Work&& work) -> std::invoke_result_t<Work>
    {
        double start = kit::Clock::current().uptime();
        auto record = [&] {
            bool cancelled = options.cancelable && options.cancelable->load();
            logEvent(label, Options { start, std::move(options.extraInfo), std::move(options.context), options.detectBounces,
                                options.alwaysLog, cancelled });
        };
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            work();
            record();
        } else {
            auto result = work();
            record();
            return result;
        }
    }

    // The events recorded so far, oldest first (at most kKeptEvents).
    static std::vector<Event> recordedEvents();
    static void resetForTesting();
};
