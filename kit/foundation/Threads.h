#pragma once

#include <cstddef>
#include <functional>

namespace kit {

// Runs work(0) on the calling thread and work(1) ... work(count - 1) on threads of their own;
// returns once all are done, whatever way it leaves. For work split into a few large shares.
void runOnThreads(std::size_t count, std::function<void(std::size_t)> const& work);

// How many threads the machine runs at once (at least 1).
std::size_t hardwareThreads();

}
