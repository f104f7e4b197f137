#include "kit/rx/detail/SubscriptionLink.h"

namespace kit::rx::detail {

void SubscriptionLink::setUpstream(Disposable upstream)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_disposed) {
            m_upstream = std::move(upstream);
            return;
        }
    }
    upstream.dispose();
}

void SubscriptionLink::dispose()
{
    m_stopped = true;
    Disposable upstream;
    {
        std::lock_guard lock(m_mutex);
        if (m_disposed.exchange(true))
            return;
        upstream = std::move(m_upstream);
        m_upstream = Disposable();
    }
    upstream.dispose();
}

}
