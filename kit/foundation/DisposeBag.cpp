#include "kit/foundation/DisposeBag.h"

#include <algorithm>

namespace kit {

DisposeBag::~DisposeBag()
{
    disposeAll();
}

DisposeBag::DisposeBag(DisposeBag&& other) noexcept
{
    std::lock_guard lock(other.m_mutex);
    m_disposables.swap(other.m_disposables);
}

DisposeBag& DisposeBag::operator=(DisposeBag&& other) noexcept
{
    if (this == &other)
        return *this;
    std::vector<Disposable> taken;
    {
        std::lock_guard lock(other.m_mutex);
        taken.swap(other.m_disposables);
    }
    disposeAll();
    std::lock_guard lock(m_mutex);
    m_disposables = std::move(taken);
    return *this;
}

void DisposeBag::insert(Disposable disposable)
{
    std::lock_guard lock(m_mutex);
    // Subscriptions that ended on their own (a completed take(1)) would otherwise pile up in a
    // long-lived owner's bag.
    if (m_disposables.size() >= m_pruneAt) {
        std::erase_if(m_disposables, [](Disposable const& d) { return d.isDisposed(); });
        m_pruneAt = std::max<std::size_t>(32, m_disposables.size() * 2);
    }
    m_disposables.push_back(std::move(disposable));
}

std::size_t DisposeBag::count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(
        m_disposables.begin(), m_disposables.end(), [](Disposable const& d) { return !d.isDisposed(); }));
}

void DisposeBag::disposeAll()
{
    std::vector<Disposable> ending;
    {
        std::lock_guard lock(m_mutex);
        ending.swap(m_disposables);
    }
    // In the order they were added.
    for (auto const& d : ending)
        d.dispose();
}

}
