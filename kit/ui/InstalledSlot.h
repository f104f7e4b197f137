#pragma once

#include <memory>
#include <utility>

namespace kit::detail {

// The one object installed for a kind of service (a panel presenter, the print renderer),
// main thread only; installing hands back the one it replaces, so that a test can put it back.
template<typename T>
class InstalledSlot {
public:
    explicit InstalledSlot(std::shared_ptr<T> initial = nullptr) : m_installed(std::move(initial)) { }

    std::shared_ptr<T> replace(std::shared_ptr<T> next) { return std::exchange(m_installed, std::move(next)); }
    std::shared_ptr<T> const& get() const { return m_installed; }

private:
    std::shared_ptr<T> m_installed;
};

}
