#include "frameworks/MoviraUI/BackgroundRebuilder.h"

#include "kit/foundation/DispatchQueue.h"

std::shared_ptr<BackgroundRebuilder> BackgroundRebuilder::make(MakeWork makeWork)
{
    return std::make_shared<BackgroundRebuilder>(Private {}, std::move(makeWork));
}

void BackgroundRebuilder::setActive(bool active)
{
    m_active = active;
    if (active && m_dirty)
        setNeedsRebuild();
}

// Inputs that change together (a new range brings new activities and entries) arrive one by
// one; the rebuild waits for the end of the current turn of the main loop so that they make one.
void BackgroundRebuilder::setNeedsRebuild()
{
    m_dirty = true;
    if (m_scheduled || !m_active)
        return;
    m_scheduled = true;
    kit::MainQueue::async([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->m_scheduled = false;
            self->rebuildIfNeeded();
        }
    });
}

void BackgroundRebuilder::rebuildIfNeeded()
{
    if (!m_active || !m_dirty || !m_queue)
        return;
    auto work = m_makeWork();
    if (!work)
        return;
    m_dirty = false;
    if (m_running)
        m_running->cancel();
    auto generation = ++m_generation;
    ++m_started;
    m_running = m_queue->addOperation([weak = weak_from_this(), generation, work = std::move(*work)](kit::Operation const& operation) {
        auto delivery = work(operation);
        if (!delivery || operation.isCancelled())
            return;
        kit::MainQueue::async([weak, generation, delivery = std::move(delivery)] {
            auto self = weak.lock();
            // A result that a newer rebuild replaced while it was on the way is dropped here.
            if (!self || generation != self->m_generation)
                return;
            self->m_running = nullptr;
            ++self->m_delivered;
            delivery();
        });
    });
}

void BackgroundRebuilder::releaseOnQueue(std::shared_ptr<void const> replaced)
{
    if (!replaced || !m_queue)
        return;
    m_queue->addOperation([replaced = std::move(replaced)]() mutable { replaced.reset(); });
}
