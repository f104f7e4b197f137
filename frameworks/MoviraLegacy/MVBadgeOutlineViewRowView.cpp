#include "frameworks/MoviraLegacy/MVBadgeOutlineViewRowView.h"

#include "kit/ui/ControlDrawing.h"
#include "kit/ui/Font.h"
#include "kit/ui/GraphicsContext.h"

namespace {

kit::Font badgeFont()
{
    return kit::Font::systemFont(MVBadgeOutlineViewRowView::kBadgeFontSize, kit::FontWeight::Medium);
}

}

std::shared_ptr<MVBadgeOutlineViewRowView> MVBadgeOutlineViewRowView::make(kit::Rect frame)
{
    return std::make_shared<MVBadgeOutlineViewRowView>(frame);
}

void MVBadgeOutlineViewRowView::setBadgeValue(std::optional<std::string> value)
{
    if (value && value->empty())
        value.reset();
    if (value == m_badgeValue)
        return;
    m_badgeValue = std::move(value);
    setNeedsDisplay();
}

double MVBadgeOutlineViewRowView::badgeSize() const
{
    if (!m_badgeValue)
        return 0;
    return badgeFont().widthOf(*m_badgeValue) + 2 * kBadgePadding;
}

kit::Rect MVBadgeOutlineViewRowView::badgeRect() const
{
    double width = badgeSize();
    if (width <= 0)
        return {};
    auto b = bounds();
    return { b.maxX() - kTrailingInset - width, b.minY() + (b.height() - kBadgeHeight) / 2, width, kBadgeHeight };
}

void MVBadgeOutlineViewRowView::draw(kit::Rect dirtyRect)
{
    kit::TableRowView::draw(dirtyRect);
    auto context = kit::GraphicsContext::current();
    if (!context || !m_badgeValue)
        return;
    auto rect = badgeRect();
    // On an emphasized selection the badge turns light so that it stays readable.
    bool onSelection = showsEmphasizedSelection();
    auto fill = onSelection ? kit::Color::white(1, 0.85) : kit::Color::secondaryLabelColor().withAlphaComponent(0.25);
    auto text = onSelection ? kit::Color::controlAccentColor() : kit::Color::labelColor();
    kit::drawing::drawBezel(*context, rect, kBadgeHeight / 2, fill, kit::Color::clear());
    kit::drawing::drawTextLine(*context, *m_badgeValue, badgeFont(), text, rect, kit::TextAlignment::Center);
}

void MVBadgeOutlineViewRowView::describeProperties(std::vector<std::string>& parts) const
{
    kit::TableRowView::describeProperties(parts);
    if (m_badgeValue)
        parts.push_back("badge=\"" + *m_badgeValue + "\"");
}
