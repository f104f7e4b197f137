#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

// An error on its way to the user, with the source position of the code that gave up on it.
struct PresentableError {
    kit::Error error;
    std::string file {};
    int line = 0;

    PresentableError() = default;
    PresentableError(kit::Error error, std::string_view file, int line) : error(std::move(error)), file(file), line(line) { }
};

// Presents errors that the user must hear about: failed mutations, failed fetches. Each error
// is written to the diagnostic log (kit::Log) with its source position and kept (the latest few) so that
// tests and diagnostics can read them; showing it in a window is the presenter hook that the
// UI layer installs. Presentation happens on the main thread. One shared instance, thread-safe.
class ErrorLogger {
public:
    enum class Synchronous : bool { No, Yes };
    struct PresentedError {
        PresentableError error {};
        kit::Date date {};
    };
    using Presenter = std::function<void(PresentableError const&)>;

    static constexpr std::size_t kKeptErrors = 100;

    static ErrorLogger& sharedInstance();

    // On the main thread the error is presented at once; elsewhere it is queued for the main
    // thread, as presentErrorOnMainThread with Synchronous::No.
    void presentError(PresentableError error);
    // Presents on the main thread; with Synchronous::Yes the call returns once it has been
    // presented (at once when called on the main thread).
    void presentErrorOnMainThread(PresentableError error, Synchronous synchronous);

    void setPresenter(Presenter presenter);

    // The errors presented so far, oldest first (at most kKeptErrors).
    std::vector<PresentedError> presentedErrors() const;
    void resetForTesting();

private:
    ErrorLogger() = default;
    void presentNow(PresentableError const& error);

    mutable std::mutex m_mutex;
    std::deque<PresentedError> m_presented;
    Presenter m_presenter;
};
