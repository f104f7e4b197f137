#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kit/rx/Observable.h"

namespace kit::testing {

// Subscribes to a stream for the life of the recorder and keeps what it emits, so a test can
// compare the elements and the end against what it expects.
template<typename T>
class RxRecorder {
public:
    explicit RxRecorder(rx::Observable<T> const& source) : m_record(std::make_shared<Record>())
    {
        std::weak_ptr<Record> weak = m_record;
        m_subscription = source.subscribe(
            [weak](T const& value) {
                if (auto record = weak.lock())
                    record->values.push_back(value);
            },
            [weak](Error const& error) {
                if (auto record = weak.lock())
                    record->error = error;
            },
            [weak] {
                if (auto record = weak.lock())
                    record->completed = true;
            });
    }
    ~RxRecorder() { m_subscription.dispose(); }
    RxRecorder(RxRecorder const&) = delete;
    RxRecorder& operator=(RxRecorder const&) = delete;

    std::vector<T> const& values() const { return m_record->values; }
    // The elements so far, forgetting them, so the next check sees only what follows.
    std::vector<T> takeValues() { return std::exchange(m_record->values, {}); }
    bool isCompleted() const { return m_record->completed; }
    std::optional<Error> const& error() const { return m_record->error; }
    bool isTerminated() const { return m_record->completed || m_record->error.has_value(); }

    void dispose() { m_subscription.dispose(); }
    rx::Disposable const& subscription() const { return m_subscription; }

private:
    struct Record {
        std::vector<T> values;
        std::optional<Error> error;
        bool completed = false;
    };
    std::shared_ptr<Record> m_record;
    rx::Disposable m_subscription;
};

}
