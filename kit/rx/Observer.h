#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "kit/foundation/Result.h"

namespace kit::rx {

// What a stream delivers to: a handler for each element, one for a failure and one for the
// end. Any handler may be left empty. Copies share the same handlers. A stream delivers
// elements, then at most one of onError or onCompleted, and nothing after that.
template<typename T>
class Observer {
public:
    using NextHandler = std::function<void(T const&)>;
    using ErrorHandler = std::function<void(Error const&)>;
    using CompletedHandler = std::function<void()>;

    // Ignores everything.
    Observer() = default;
    explicit Observer(NextHandler onNext, ErrorHandler onError = {}, CompletedHandler onCompleted = {})
        : m_handlers(std::make_shared<Handlers const>(Handlers { std::move(onNext), std::move(onError), std::move(onCompleted) }))
    {
    }

    void onNext(T const& value) const
    {
        if (m_handlers && m_handlers->next)
            m_handlers->next(value);
    }
    void onError(Error const& error) const
    {
        if (m_handlers && m_handlers->error)
            m_handlers->error(error);
    }
    void onCompleted() const
    {
        if (m_handlers && m_handlers->completed)
            m_handlers->completed();
    }

private:
    struct Handlers {
        NextHandler next;
        ErrorHandler error;
        CompletedHandler completed;
    };
    std::shared_ptr<Handlers const> m_handlers;
};

}
