#include "kit/ui/StatusBar.h"

#include <algorithm>

#include "kit/ui/Application.h"
#include "kit/ui/Menu.h"
#include "kit/ui/StatusBarButton.h"
#include "kit/ui/StatusItem.h"

namespace kit {

namespace {

std::shared_ptr<StatusBar>& instance()
{
    static std::shared_ptr<StatusBar> bar;
    return bar;
}

}

std::shared_ptr<StatusBar> const& StatusBar::system()
{
    auto& bar = instance();
    if (!bar)
        bar = std::make_shared<StatusBar>(Private {});
    return bar;
}

void StatusBar::resetForTesting()
{
    instance().reset();
}

std::shared_ptr<StatusItem> StatusBar::statusItemWithLength(double length)
{
    assertOnMainThread("StatusBar::statusItemWithLength");
    auto item = std::make_shared<StatusItem>(weakAs<StatusBar>(), length);
    std::erase_if(m_items, [](auto const& weak) { return weak.expired(); });
    m_items.push_back(item);
    item->layout();
    return item;
}

void StatusBar::removeStatusItem(std::shared_ptr<StatusItem> const& item)
{
    if (!item)
        return;
    std::erase_if(m_items, [&](auto const& weak) { return weak.expired() || weak.lock() == item; });
    item->m_statusBar.reset();
    if (item->menu())
        item->menu()->close();
}

std::vector<std::shared_ptr<StatusItem>> StatusBar::items() const
{
    std::vector<std::shared_ptr<StatusItem>> result;
    for (auto const& weak : m_items) {
        if (auto item = weak.lock())
            result.push_back(std::move(item));
    }
    return result;
}

void StatusBar::setAppearance(std::optional<Appearance> appearance)
{
    m_appearance = std::move(appearance);
    effectiveAppearanceMayHaveChanged();
}

Appearance StatusBar::effectiveAppearance() const
{
    return m_appearance.value_or(Application::shared()->systemAppearance());
}

void StatusBar::effectiveAppearanceMayHaveChanged()
{
    for (auto const& item : items())
        item->button()->effectiveAppearanceMayHaveChanged();
}

}
