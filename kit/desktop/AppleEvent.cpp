#include "kit/desktop/AppleEvent.h"

namespace kit {

AppleEvent AppleEvent::getURL(std::string url)
{
    AppleEvent event(kInternetEventClass, kGetURLEventID);
    event.setParameter(kDirectObjectKeyword, std::move(url));
    return event;
}

std::optional<Value> AppleEvent::parameter(FourCharCode keyword) const
{
    auto found = m_parameters.find(keyword);
    if (found == m_parameters.end())
        return std::nullopt;
    return found->second;
}

}
