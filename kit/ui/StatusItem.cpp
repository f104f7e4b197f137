#include "kit/ui/StatusItem.h"

#include "kit/ui/LayoutEngine.h"
#include "kit/ui/Menu.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/StatusBarButton.h"

namespace kit {

StatusItem::StatusItem(std::weak_ptr<StatusBar> statusBar, double length) : m_statusBar(std::move(statusBar)), m_length(length) { }

StatusItem::~StatusItem() = default;

std::shared_ptr<StatusBarButton> const& StatusItem::button()
{
    if (!m_button) {
        m_button = std::make_shared<StatusBarButton>(weakAs<StatusItem>());
        layout();
    }
    return m_button;
}

void StatusItem::setLength(double length)
{
    m_length = length;
    layout();
}

void StatusItem::layout()
{
    if (!m_button)
        return;
    auto const& button = m_button;
    double thickness = 22;
    if (auto bar = statusBar())
        thickness = bar->thickness();
    double width;
    if (m_length >= 0)
        width = m_length;
    else if (m_length == StatusBar::kSquareLength)
        width = thickness;
    else
        width = layout::fittingSize(*button).width;
    button->setFrame({ 0, 0, width, thickness });
}

}
