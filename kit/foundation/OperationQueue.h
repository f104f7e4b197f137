#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/NotificationCenter.h"

namespace kit {

// One unit of work for an OperationQueue. Long work checks isCancelled() and stops early;
// an operation cancelled before it started never runs.
class Operation {
public:
    explicit Operation(std::function<void(Operation const&)> body) : m_body(std::move(body)) { }

    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }
    bool isExecuting() const { return m_executing; }
    bool isFinished() const { return m_finished; }

private:
    friend class OperationQueue;
    std::function<void(Operation const&)> m_body;
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_executing { false };
    std::atomic<bool> m_finished { false };
};

// Runs operations on the global queue of its quality of service, at most
// maxConcurrentOperationCount at a time (1 makes it serial), in the order they were added.
// Observers of "has unfinished operations" are told of each change, on the thread where it
// happened (bind them to the main thread through rx or MainQueue).
class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
public:
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;

    static std::shared_ptr<OperationQueue> make(std::string name, QualityOfService qos = QualityOfService::Default,
        int maxConcurrentOperationCount = kDefaultMaxConcurrentOperationCount);

    std::string name() const;
    void setName(std::string name);
    QualityOfService qualityOfService() const { return m_qos; }
    void setQualityOfService(QualityOfService qos) { m_qos = qos; }
    int maxConcurrentOperationCount() const { return m_maxConcurrent; }
    void setMaxConcurrentOperationCount(int count);

    std::shared_ptr<Operation> addOperation(std::function<void(Operation const&)> body);
    std::shared_ptr<Operation> addOperation(std::function<void()> body);
    void addOperation(std::shared_ptr<Operation> operation);
    void cancelAllOperations();

    // Operations added and not yet finished (a cancelled one counts until it is dropped).
    std::size_t operationCount() const;
    bool hasUnfinishedOperations() const { return operationCount() > 0; }
    [[nodiscard]] Disposable observeHasUnfinishedOperations(std::function<void(bool)> observer);

    OperationQueue(std::string name, QualityOfService qos, int maxConcurrent);

private:
    void startWhatFits();
    void finished(std::shared_ptr<Operation> const& operation);
    void countChanged(std::size_t before, std::size_t after);

    mutable std::mutex m_mutex;
    std::string m_name;
    std::atomic<QualityOfService> m_qos;
    std::atomic<int> m_maxConcurrent;
    std::deque<std::shared_ptr<Operation>> m_pending;
    std::size_t m_running = 0;
    std::vector<std::weak_ptr<Operation>> m_runningOperations;
    NotificationCenter m_observers;
};

}
