#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace kit::detail {

// The one installed backend of an interface, with a default for when none is installed.
// Installing is rare (start-up, a test's set-up); reading hands out a shared pointer so that a
// backend replaced meanwhile stays alive until its callers are done with it.
template<typename Backend>
class BackendSlot {
public:
    explicit BackendSlot(std::shared_ptr<Backend> fallback) : m_fallback(std::move(fallback)) { }

    void install(std::shared_ptr<Backend> backend)
    {
        std::lock_guard lock(m_mutex);
        m_installed = std::move(backend);
    }

    bool isInstalled() const
    {
        std::lock_guard lock(m_mutex);
        return m_installed != nullptr;
    }

    std::shared_ptr<Backend> current() const
    {
        std::lock_guard lock(m_mutex);
        return m_installed ? m_installed : m_fallback;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<Backend> m_installed;
    std::shared_ptr<Backend> m_fallback;
};

}
