#include "kit/foundation/OperationQueue.h"

namespace kit {

namespace {
constexpr auto kHasUnfinishedChanged = "OperationQueue.hasUnfinishedOperationsChanged";
}

std::shared_ptr<OperationQueue> OperationQueue::make(std::string name, QualityOfService qos, int maxConcurrent)
{
    return std::make_shared<OperationQueue>(std::move(name), qos, maxConcurrent);
}

OperationQueue::OperationQueue(std::string name, QualityOfService qos, int maxConcurrent)
    : m_name(std::move(name))
    , m_qos(qos)
    , m_maxConcurrent(maxConcurrent)
{
}

std::string OperationQueue::name() const
{
    std::lock_guard lock(m_mutex);
    return m_name;
}

void OperationQueue::setName(std::string name)
{
    std::lock_guard lock(m_mutex);
    m_name = std::move(name);
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    m_maxConcurrent = count;
    startWhatFits();
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void(Operation const&)> body)
{
    auto operation = std::make_shared<Operation>(std::move(body));
    addOperation(operation);
    return operation;
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void()> body)
{
    return addOperation([body = std::move(body)](Operation const&) { body(); });
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    std::size_t before, after;
    {
        std::lock_guard lock(m_mutex);
        before = m_pending.size() + m_running;
        m_pending.push_back(std::move(operation));
        after = before + 1;
    }
    countChanged(before, after);
    startWhatFits();
}

void OperationQueue::cancelAllOperations()
{
    std::deque<std::shared_ptr<Operation>> dropped;
    std::size_t before, after;
    {
        std::lock_guard lock(m_mutex);
        before = m_pending.size() + m_running;
        dropped.swap(m_pending);
        after = m_running;
    }
    for (auto const& operation : dropped) {
        operation->cancel();
        operation->m_finished = true;
    }
    // Running operations see the flag through the queue's list of what it started.
    {
        std::lock_guard lock(m_mutex);
        for (auto const& weak : m_runningOperations) {
            if (auto op = weak.lock())
                op->cancel();
        }
    }
    countChanged(before, after);
}

std::size_t OperationQueue::operationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_pending.size() + m_running;
}

Disposable OperationQueue::observeHasUnfinishedOperations(std::function<void(bool)> observer)
{
    return m_observers.addObserver(kHasUnfinishedChanged, [observer = std::move(observer)](Notification const& n) {
        observer(n.userInfo.asBool().value_or(false));
    });
}

void OperationQueue::countChanged(std::size_t before, std::size_t after)
{
    if ((before > 0) != (after > 0))
        m_observers.post(kHasUnfinishedChanged, this, Value(after > 0));
}

void OperationQueue::startWhatFits()
{
    for (;;) {
        std::shared_ptr<Operation> next;
        {
            std::lock_guard lock(m_mutex);
            int limit = m_maxConcurrent;
            if (m_pending.empty() || (limit > 0 && m_running >= static_cast<std::size_t>(limit)))
                return;
            next = std::move(m_pending.front());
            m_pending.pop_front();
            ++m_running;
            std::erase_if(m_runningOperations, [](auto const& w) { return w.expired(); });
            m_runningOperations.push_back(next);
        }
        std::weak_ptr<OperationQueue> weak = weak_from_this();
        DispatchQueue::global(m_qos).async([weak, next] {
            if (!next->isCancelled()) {
                next->m_executing = true;
                next->m_body(*next);
                next->m_executing = false;
            }
            next->m_finished = true;
            if (auto queue = weak.lock())
                queue->finished(next);
        });
    }
}

void OperationQueue::finished(std::shared_ptr<Operation> const& operation)
{
    std::size_t before, after;
    {
        std::lock_guard lock(m_mutex);
        before = m_pending.size() + m_running;
        --m_running;
        after = before - 1;
        std::erase_if(m_runningOperations, [&](auto const& w) { auto op = w.lock(); return !op || op == operation; });
    }
    countChanged(before, after);
    startWhatFits();
}

}
