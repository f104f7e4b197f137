#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "kit/foundation/Disposable.h"

namespace kit {

// Ends every subscription handed to it when it is destroyed. An owner keeps its bag as its
// last data member, so the subscriptions end before the rest of the owner goes; assigning a
// fresh bag ends what the old one held.
class DisposeBag {
public:
    DisposeBag() = default;
    ~DisposeBag();
    DisposeBag(DisposeBag&& other) noexcept;
    DisposeBag& operator=(DisposeBag&& other) noexcept;
    DisposeBag(DisposeBag const&) = delete;
    DisposeBag& operator=(DisposeBag const&) = delete;

    void insert(Disposable disposable);
    // Subscriptions held and not yet ended.
    std::size_t count() const;

private:
    void disposeAll();

    mutable std::mutex m_mutex;
    std::vector<Disposable> m_disposables;
    std::size_t m_pruneAt = 32;
};

}
