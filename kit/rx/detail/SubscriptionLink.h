#pragma once

#include <atomic>
#include <mutex>

#include "kit/rx/Disposable.h"

namespace kit::rx::detail {

// The state of one subscription: whether its observer still takes events, and the upstream
// subscription to end with it. A terminal event stops the observer and ends the upstream, so
// a completed or failed stream lets go of its sources at once.
class SubscriptionLink final : public Cancelable {
public:
    bool isActive() const { return !m_stopped.load(); }
    // Stops delivery; true for the caller that stopped it first.
    bool stop() { return !m_stopped.exchange(true); }
    // Keeps `upstream` to end with this subscription, or ends it at once when already ended.
    void setUpstream(Disposable upstream);

    void dispose() override;
    bool isDisposed() const override { return m_disposed.load(); }

private:
    std::atomic<bool> m_stopped { false };
    std::atomic<bool> m_disposed { false };
    std::mutex m_mutex;
    Disposable m_upstream;
};

}
