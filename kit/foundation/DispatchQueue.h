#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/RunLoop.h"

namespace kit {

// Quality of service with the platform's raw values.
enum class QualityOfService : int {
    UserInteractive = 33,
    UserInitiated = 25,
    Utility = 17,
    Background = 9,
    Default = -1,
};

// Blocks on the main run loop.
struct MainQueue {
    static ScheduledWork async(std::function<void()> work) { return RunLoop::main().async(std::move(work)); }
    static ScheduledWork asyncAfter(double seconds, std::function<void()> work)
    {
        return RunLoop::main().asyncAfter(seconds, std::move(work));
    }
    // Runs at once when called on the main thread, otherwise queues it and waits for it to run.
    static void sync(std::function<void()> const& work);
};

// A queue of blocks run off the main thread: the global queues run them concurrently on a
// shared thread pool; a serial queue runs one at a time, in order. With
// setRunsInlineForTesting(true) every such queue hands its blocks to the main run loop
// instead, so tests decide when they run.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    static DispatchQueue& global(QualityOfService qos = QualityOfService::Default);
    static std::shared_ptr<DispatchQueue> makeSerial(std::string label, QualityOfService qos = QualityOfService::Default);

    virtual ~DispatchQueue() = default;
    virtual void async(std::function<void()> work) = 0;
    // Waits for `work` to finish (on a serial queue, after everything queued before it).
    virtual void sync(std::function<void()> const& work) = 0;
    void asyncAfter(double seconds, std::function<void()> work);

    std::string const& label() const { return m_label; }
    QualityOfService qualityOfService() const { return m_qos; }

    static void setRunsInlineForTesting(bool inlineOnMainLoop);
    static bool runsInlineForTesting();

protected:
    DispatchQueue(std::string label, QualityOfService qos) : m_label(std::move(label)), m_qos(qos) { }

private:
    std::string m_label;
    QualityOfService m_qos;
};

// The name the architecture uses for the global queues.
struct GlobalQueue {
    static DispatchQueue& get(QualityOfService qos = QualityOfService::Default) { return DispatchQueue::global(qos); }
};

}
