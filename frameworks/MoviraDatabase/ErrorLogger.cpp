#include "frameworks/MoviraDatabase/ErrorLogger.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"

ErrorLogger& ErrorLogger::sharedInstance()
{
    static ErrorLogger logger;
    return logger;
}

void ErrorLogger::presentError(PresentableError error)
{
    if (kit::RunLoop::main().isCurrentThread()) {
        presentNow(error);
        return;
    }
    presentErrorOnMainThread(std::move(error), Synchronous::No);
}

void ErrorLogger::presentErrorOnMainThread(PresentableError error, Synchronous synchronous)
{
    if (synchronous == Synchronous::Yes) {
        kit::MainQueue::sync([&] { presentNow(error); });
        return;
    }
    kit::MainQueue::async([this, error = std::move(error)] { presentNow(error); });
}

void ErrorLogger::setPresenter(Presenter presenter)
{
    std::lock_guard lock(m_mutex);
    m_presenter = std::move(presenter);
}

std::vector<ErrorLogger::PresentedError> ErrorLogger::presentedErrors() const
{
    std::lock_guard lock(m_mutex);
    return { m_presented.begin(), m_presented.end() };
}

void ErrorLogger::resetForTesting()
{
    std::lock_guard lock(m_mutex);
    m_presented.clear();
    m_presenter = nullptr;
}

void ErrorLogger::presentNow(PresentableError const& error)
{
    kit::logError("{} (at {}:{})", error.error.message, error.file, error.line);
    Presenter presenter;
    {
        std::lock_guard lock(m_mutex);
        m_presented.push_back({ error, kit::Date::now() });
        while (m_presented.size() > kKeptErrors)
            m_presented.pop_front();
        presenter = m_presenter;
    }
    if (presenter)
        presenter(error);
}
