#include "kit/ui/Object.h"

#include <algorithm>
#include <string>

#include "kit/foundation/Fatal.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

void assertOnMainThread(char const* what)
{
    if (!isMainThread()) [[unlikely]]
        kit::fatal(std::string(what) + " called off the main thread");
}

Object::Object()
{
    assertOnMainThread("creating a user-interface object");
}

Object::~Object() = default;

void Object::addAction(Selector action, ActionHandler handler)
{
    KIT_ASSERT(!action.isNull(), "an action needs a selector");
    auto it = std::find_if(m_actions.begin(), m_actions.end(), [action](auto const& entry) { return entry.first == action; });
    if (it != m_actions.end()) {
        it->second = std::move(handler);
        return;
    }
    m_actions.emplace_back(action, std::move(handler));
}

void Object::removeAction(Selector action)
{
    std::erase_if(m_actions, [action](auto const& entry) { return entry.first == action; });
}

bool Object::respondsToAction(Selector action) const
{
    if (action.isNull())
        return false;
    return std::any_of(m_actions.begin(), m_actions.end(), [action](auto const& entry) { return entry.first == action; });
}

bool Object::performAction(Selector action, std::shared_ptr<Object> const& sender)
{
    auto it = std::find_if(m_actions.begin(), m_actions.end(), [action](auto const& entry) { return entry.first == action; });
    if (it == m_actions.end())
        return false;
    // A copy, so that a handler that replaces its own registration runs to its end.
    auto handler = it->second;
    handler(sender);
    return true;
}

}
