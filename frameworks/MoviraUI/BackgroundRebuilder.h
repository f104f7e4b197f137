#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "kit/foundation/OperationQueue.h"

// Runs the rebuilds of a holder on an operation queue, newest only: while active, every call of
// setNeedsRebuild() (several in one turn of the main loop make one) cancels the rebuild under way
// and starts a new one; while inactive it only remembers that one is due. A rebuild's work runs
// on the queue and hands back what to do with its result, which runs on the main thread unless
// a newer rebuild was started meanwhile. Owned by its holder; main thread only.
class BackgroundRebuilder : public std::enable_shared_from_this<BackgroundRebuilder> {
public:
    // The work of one rebuild: asks the operation for cancellation between batches and gives the
    // delivery of its result, or nothing when it stopped.
    using Work = std::function<std::function<void()>(kit::Operation const&)>;
    // Called on the main thread when a rebuild starts; nothing when the inputs are not complete.
    using MakeWork = std::function<std::optional<Work>()>;

    static std::shared_ptr<BackgroundRebuilder> make(MakeWork makeWork);
    // A rebuilder that asks `owner` (held weakly) for the work of each rebuild.
    template<typename Owner>
    static std::shared_ptr<BackgroundRebuilder> makeFor(std::shared_ptr<Owner> const& owner, std::optional<Work> (Owner::*makeWork)())
    {
        return make([weak = std::weak_ptr<Owner>(owner), makeWork]() -> std::optional<Work> {
            auto self = weak.lock();
            return self ? ((*self).*makeWork)() : std::nullopt;
        });
    }

    void setQueue(std::shared_ptr<kit::OperationQueue> queue) { m_queue = std::move(queue); }
    // Lets go of a replaced result on the queue: freeing a year's tree takes tens of
    // milliseconds that the main thread should not spend.
    void releaseOnQueue(std::shared_ptr<void const> replaced);
    void setActive(bool active);
    void setNeedsRebuild();

    std::size_t startedRebuilds() const { return m_started; }
    std::size_t deliveredRebuilds() const { return m_delivered; }

    struct Private { };
    BackgroundRebuilder(Private, MakeWork makeWork) : m_makeWork(std::move(makeWork)) { }

private:
    void rebuildIfNeeded();

    MakeWork m_makeWork;
    std::shared_ptr<kit::OperationQueue> m_queue;
    std::shared_ptr<kit::Operation> m_running;
    std::uint64_t m_generation = 0;
    std::size_t m_started = 0;
    std::size_t m_delivered = 0;
    bool m_active = false;
    bool m_dirty = false;
    bool m_scheduled = false;
};
