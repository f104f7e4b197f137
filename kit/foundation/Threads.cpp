#include "kit/foundation/Threads.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace kit {

void runOnThreads(std::size_t count, std::function<void(std::size_t)> const& work)
{
    struct Joined {
        std::vector<std::thread> threads;
        ~Joined()
        {
            for (auto& thread : threads)
                thread.join();
        }
    } running;
    for (std::size_t index = 1; index < count; ++index)
        running.threads.emplace_back([&work, index] { work(index); });
    if (count > 0)
        work(0);
}

std::size_t hardwareThreads()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

}
