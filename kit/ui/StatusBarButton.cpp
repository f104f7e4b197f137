#include "kit/ui/StatusBarButton.h"

#include <algorithm>

#include "kit/ui/Menu.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/StatusItem.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

namespace {

constexpr double kPadding = 6;
constexpr double kImageSpacing = 4;

}

StatusBarButton::StatusBarButton(std::weak_ptr<StatusItem> item) : m_item(std::move(item))
{
    setBordered(false);
    setBezelStyle(BezelStyle::TexturedRounded);
    setFont(Font::menuFont(0));
}

void StatusBarButton::performClick()
{
    if (!isEnabled())
        return;
    auto item = statusItem();
    auto menu = item ? item->menu() : nullptr;
    if (!menu) {
        Button::performClick();
        return;
    }
    if (menu->isOpen())
        return;
    highlight(true);
    menu->m_onClose = [weak = weakAs<StatusBarButton>()] {
        if (auto button = weak.lock())
            button->highlight(false);
    };
    menu->open();
}

Size StatusBarButton::intrinsicContentSize() const
{
    double textWidth = title().empty() || imagePosition() == ImagePosition::ImageOnly ? 0 : font().widthOf(title());
    double imageWidth = image() && imagePosition() != ImagePosition::NoImage ? image()->size().width : 0;
    double spacing = textWidth > 0 && imageWidth > 0 ? kImageSpacing : 0;
    double thickness = 22;
    if (auto item = statusItem(); item && item->statusBar())
        thickness = item->statusBar()->thickness();
    return { textWidth + imageWidth + spacing + 2 * kPadding, thickness };
}

double StatusBarButton::textWidth() const
{
    double width = frame().width() - 2 * kPadding;
    if (image() && imagePosition() != ImagePosition::NoImage && imagePosition() != ImagePosition::ImageOnly)
        width -= image()->size().width + kImageSpacing;
    return std::max(0.0, width);
}

Appearance StatusBarButton::inheritedAppearance() const
{
    return StatusBar::system()->effectiveAppearance();
}

void StatusBarButton::invalidateLayoutOfContainer()
{
    if (auto item = statusItem())
        item->layout();
}

void StatusBarButton::describeProperties(std::vector<std::string>& parts) const
{
    Button::describeProperties(parts);
    if (m_appearsDisabled)
        parts.push_back("appearsDisabled");
    if (isHighlighted())
        parts.push_back("highlighted");
}


void StatusBarButton::draw(Rect)
{
    auto& context = drawing::currentContext();
    Rect b = bounds();
    if (isHighlighted()) {
        context.setFillColor(Color::labelColor().withAlphaComponent(0.15));
        context.fill(BezierPath::roundedRect(b.insetBy(0, 2), 4, 4));
    }
    bool faded = m_appearsDisabled;
    if (faded)
        context.beginTransparencyLayer(0.5);
    drawContent(b.insetBy(kPadding, 0), Color::labelColor());
    if (faded)
        context.endTransparencyLayer();
}
}
