#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// Runs `work` on a thread of its own, lets it work for `delay` once it first asks whether it is
// cancelled, then cancels it; gives the seconds the work went on after the cancel.
inline double secondsWorkGoesOnAfterCancel(
    std::chrono::milliseconds delay, std::function<void(std::function<bool()> const& isCancelled)> const& work)
{
    std::atomic<bool> cancelled = false;
    std::atomic<bool> started = false;
    std::chrono::steady_clock::time_point stopped;
    std::thread worker([&] {
        std::function<bool()> isCancelled = [&] {
            started = true;
            return cancelled.load();
        };
        work(isCancelled);
        stopped = std::chrono::steady_clock::now();
    });
    while (!started)
        std::this_thread::yield();
    std::this_thread::sleep_for(delay);
    auto cancelledAt = std::chrono::steady_clock::now();
    cancelled = true;
    worker.join();
    return std::chrono::duration<double>(std::max(stopped, cancelledAt) - cancelledAt).count();
}
