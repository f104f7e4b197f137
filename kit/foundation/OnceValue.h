#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

namespace kit {

void resetOnceValuesForTesting();

namespace detail {

// Every once-computed value of the process, so that tests can forget them all with one call.
class OnceValueSlot {
public:
    OnceValueSlot(OnceValueSlot const&) = delete;
    OnceValueSlot& operator=(OnceValueSlot const&) = delete;

protected:
    OnceValueSlot();
    virtual ~OnceValueSlot();

private:
    friend void kit::resetOnceValuesForTesting();
    virtual void forget() = 0;
};

}

// A value computed on its first use and then kept for the life of the process: settings that
// take effect at the next launch, lists built from them, expressions compiled once. The first
// get() computes it, even when several threads ask at once; later calls return the kept value
// without locking. kit::resetOnceValuesForTesting() forgets every such value, so that the next
// use computes it again, as a new process would.
template<typename T>
class OnceValue final : private detail::OnceValueSlot {
public:
    OnceValue() = default;

    // The kept value; `compute` runs, under this value's lock, only when there is none yet.
    template<typename Compute>
    T const& get(Compute&& compute)
    {
        if (m_ready.load(std::memory_order_acquire))
            return *m_value;
        std::lock_guard lock(m_mutex);
        if (!m_value) {
            m_value.emplace(std::forward<Compute>(compute)());
            m_ready.store(true, std::memory_order_release);
        }
        return *m_value;
    }

    bool hasValue() const { return m_ready.load(std::memory_order_acquire); }

private:
    void forget() override
    {
        std::lock_guard lock(m_mutex);
        m_ready.store(false, std::memory_order_release);
        m_value.reset();
    }

    std::mutex m_mutex;
    std::atomic<bool> m_ready { false };
    std::optional<T> m_value;
};

// Forgets every once-computed value of the process (between tests). A reference handed out
// before is no longer valid.
void resetOnceValuesForTesting();

}
