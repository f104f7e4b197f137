#include "kit/desktop/AppleEventManager.h"

#include <algorithm>
#include <cctype>

#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

// A scheme (a letter, then letters, digits, "+", "-" or ".") followed by ":" and something more.
bool isURL(std::string const& text)
{
    auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

}

AppleEventManager& AppleEventManager::shared()
{
    static AppleEventManager instance;
    return instance;
}

void AppleEventManager::setEventHandler(FourCharCode eventClass, FourCharCode eventID, Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handlers[{ eventClass, eventID }] = std::move(handler);
}

void AppleEventManager::removeEventHandler(FourCharCode eventClass, FourCharCode eventID)
{
    std::lock_guard lock(m_mutex);
    m_handlers.erase({ eventClass, eventID });
}

bool AppleEventManager::hasEventHandler(FourCharCode eventClass, FourCharCode eventID) const
{
    std::lock_guard lock(m_mutex);
    return m_handlers.contains({ eventClass, eventID });
}

Result<AppleEvent> AppleEventManager::dispatch(AppleEvent const& event)
{
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_handlers.find({ event.eventClass(), event.eventID() });
        if (found == m_handlers.end())
            return Error("no handler for the event", kEventNotHandledError);
        handler = found->second;
    }
    AppleEvent reply(event.eventClass(), event.eventID());
    handler(event, reply);
    return reply;
}

void AppleEventManager::post(AppleEvent event)
{
    RunLoop::main().async([event = std::move(event)] { (void)AppleEventManager::shared().dispatch(event); });
}

void AppleEventManager::postGetURLEvents(std::vector<std::string> const& urls)
{
    for (auto const& url : urls)
        post(AppleEvent::getURL(url));
}

std::vector<std::string> AppleEventManager::urlsFromArguments(std::vector<std::string> const& arguments)
{
    std::vector<std::string> urls;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (isURL(arguments[i]))
            urls.push_back(arguments[i]);
    }
    return urls;
}

void AppleEventManager::resetForTesting()
{
    std::lock_guard lock(m_mutex);
    m_handlers.clear();
}

}
