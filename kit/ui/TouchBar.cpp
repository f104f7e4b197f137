#include "kit/ui/TouchBar.h"

#include <algorithm>

namespace kit {

std::shared_ptr<TouchBarItem> TouchBarItem::make(std::string identifier)
{
    return std::make_shared<TouchBarItem>(std::move(identifier));
}

std::shared_ptr<PopoverTouchBarItem> PopoverTouchBarItem::make(std::string identifier)
{
    return std::make_shared<PopoverTouchBarItem>(std::move(identifier));
}

std::shared_ptr<TouchBar> TouchBar::make()
{
    return std::make_shared<TouchBar>();
}

std::shared_ptr<TouchBarItem> TouchBar::itemForIdentifier(std::string const& identifier)
{
    auto it = std::find_if(m_made.begin(), m_made.end(), [&](auto const& entry) { return entry.first == identifier; });
    if (it != m_made.end())
        return it->second;
    auto delegate = this->delegate();
    auto item = delegate ? delegate->makeItemForIdentifier(*this, identifier) : nullptr;
    m_made.emplace_back(identifier, item);
    return item;
}

std::vector<std::shared_ptr<TouchBarItem>> TouchBar::items()
{
    std::vector<std::shared_ptr<TouchBarItem>> result;
    for (auto const& identifier : m_defaultItemIdentifiers) {
        if (auto item = itemForIdentifier(identifier))
            result.push_back(std::move(item));
    }
    return result;
}

}
