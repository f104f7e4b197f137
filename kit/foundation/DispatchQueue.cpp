#include "kit/foundation/DispatchQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {

namespace {

std::atomic<bool> g_inlineForTesting { false };

// A fixed set of workers taking blocks from one queue; shared by every global queue.
class ThreadPool {
public:
    explicit ThreadPool(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i)
            m_workers.emplace_back([this] { work(); });
    }
    ~ThreadPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_ready.notify_all();
        for (auto& t : m_workers)
            t.join();
    }
    void submit(std::function<void()> block)
    {
        {
            std::lock_guard lock(m_mutex);
            m_blocks.push_back(std::move(block));
        }
        m_ready.notify_one();
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> block;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return m_stopping || !m_blocks.empty(); });
                if (m_stopping)
                    return;
                block = std::move(m_blocks.front());
                m_blocks.pop_front();
            }
            block();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_blocks;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

ThreadPool& sharedPool()
{
    static ThreadPool pool(std::max(2u, std::thread::hardware_concurrency()));
    return pool;
}

void runAndWait(std::function<void(std::function<void()>)> const& post, std::function<void()> const& work)
{
    std::promise<void> done;
    auto finished = done.get_future();
    post([&] {
        work();
        done.set_value();
    });
    finished.wait();
}

class GlobalDispatchQueue final : public DispatchQueue {
public:
    GlobalDispatchQueue(std::string label, QualityOfService qos) : DispatchQueue(std::move(label), qos) { }

    void async(std::function<void()> work) override
    {
        if (g_inlineForTesting) {
            RunLoop::main().async(std::move(work));
            return;
        }
        sharedPool().submit(std::move(work));
    }

    void sync(std::function<void()> const& work) override
    {
        if (g_inlineForTesting) {
            work();
            return;
        }
        runAndWait([this](std::function<void()> block) { async(std::move(block)); }, work);
    }
};

// One thread of its own, started on first use, running blocks in order. The thread shares the
// queue's state, so the queue may be destroyed from one of its own blocks.
class SerialDispatchQueue final : public DispatchQueue {
public:
    SerialDispatchQueue(std::string label, QualityOfService qos)
        : DispatchQueue(std::move(label), qos)
        , m_state(std::make_shared<State>())
    {
    }

    ~SerialDispatchQueue() override
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stopping = true;
        }
        m_state->ready.notify_all();
        if (m_thread.joinable()) {
            if (m_thread.get_id() == std::this_thread::get_id())
                m_thread.detach();
            else
                m_thread.join();
        }
    }

    void async(std::function<void()> work) override
    {
        if (g_inlineForTesting) {
            RunLoop::main().async(std::move(work));
            return;
        }
        {
            std::lock_guard lock(m_state->mutex);
            m_state->blocks.push_back(std::move(work));
            if (!m_thread.joinable()) {
                m_thread = std::thread([state = m_state] { drain(state); });
                m_state->threadId = m_thread.get_id();
            }
        }
        m_state->ready.notify_one();
    }

    void sync(std::function<void()> const& work) override
    {
        bool onOwnThread;
        {
            std::lock_guard lock(m_state->mutex);
            onOwnThread = m_state->threadId == std::this_thread::get_id();
        }
        if (g_inlineForTesting || onOwnThread) {
            work();
            return;
        }
        runAndWait([this](std::function<void()> block) { async(std::move(block)); }, work);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<std::function<void()>> blocks;
        bool stopping = false;
        std::thread::id threadId;
    };

    static void drain(std::shared_ptr<State> state)
    {
        for (;;) {
            std::function<void()> block;
            {
                std::unique_lock lock(state->mutex);
                state->ready.wait(lock, [&] { return state->stopping || !state->blocks.empty(); });
                if (state->blocks.empty())
                    return;
                block = std::move(state->blocks.front());
                state->blocks.pop_front();
            }
            block();
        }
    }

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

}

void MainQueue::sync(std::function<void()> const& work)
{
    if (isMainThread()) {
        work();
        return;
    }
    runAndWait([](std::function<void()> block) { RunLoop::main().async(std::move(block)); }, work);
}

DispatchQueue& DispatchQueue::global(QualityOfService qos)
{
    static GlobalDispatchQueue userInteractive("global.userInteractive", QualityOfService::UserInteractive);
    static GlobalDispatchQueue userInitiated("global.userInitiated", QualityOfService::UserInitiated);
    static GlobalDispatchQueue utility("global.utility", QualityOfService::Utility);
    static GlobalDispatchQueue background("global.background", QualityOfService::Background);
    static GlobalDispatchQueue standard("global.default", QualityOfService::Default);
    switch (qos) {
    case QualityOfService::UserInteractive: return userInteractive;
    case QualityOfService::UserInitiated: return userInitiated;
    case QualityOfService::Utility: return utility;
    case QualityOfService::Background: return background;
    case QualityOfService::Default: return standard;
    }
    return standard;
}

std::shared_ptr<DispatchQueue> DispatchQueue::makeSerial(std::string label, QualityOfService qos)
{
    return std::make_shared<SerialDispatchQueue>(std::move(label), qos);
}

void DispatchQueue::asyncAfter(double seconds, std::function<void()> work)
{
    // Global queues live for the whole process; a serial queue may be gone by then.
    auto weak = weak_from_this();
    bool isShared = !weak.expired();
    RunLoop::main().asyncAfter(seconds, [this, weak, isShared, work = std::move(work)]() mutable {
        if (!isShared) {
            async(std::move(work));
            return;
        }
        if (auto queue = weak.lock())
            queue->async(std::move(work));
    });
}

void DispatchQueue::setRunsInlineForTesting(bool inlineOnMainLoop)
{
    g_inlineForTesting = inlineOnMainLoop;
}

bool DispatchQueue::runsInlineForTesting()
{
    return g_inlineForTesting;
}

}
