#include "frameworks/MoviraLegacy/MVPlusOutlineViewRowView.h"

#include "kit/ui/BezierPath.h"
#include "kit/ui/Event.h"
#include "kit/ui/GraphicsContext.h"

std::shared_ptr<MVPlusOutlineViewRowView> MVPlusOutlineViewRowView::make(kit::Rect frame)
{
    return std::make_shared<MVPlusOutlineViewRowView>(frame);
}

void MVPlusOutlineViewRowView::setShouldDisplayPlusIcon(bool display)
{
    if (display == m_shouldDisplayPlusIcon)
        return;
    m_shouldDisplayPlusIcon = display;
    setNeedsDisplay();
}

kit::Rect MVPlusOutlineViewRowView::plusIconRect() const
{
    if (!m_shouldDisplayPlusIcon)
        return {};
    auto b = bounds();
    return { b.maxX() - kTrailingInset - kIconSide, b.minY() + (b.height() - kIconSide) / 2, kIconSide, kIconSide };
}

bool MVPlusOutlineViewRowView::isOnIcon(kit::Event const& event) const
{
    auto rect = plusIconRect();
    if (rect.isEmpty())
        return false;
    auto point = convertPointFromView(event.locationInWindow(), nullptr);
    return point.x >= rect.minX() && point.x <= rect.maxX() && point.y >= rect.minY() && point.y <= rect.maxY();
}

void MVPlusOutlineViewRowView::mouseDown(kit::Event const& event)
{
    m_pressedOnIcon = isOnIcon(event);
    if (!m_pressedOnIcon)
        kit::TableRowView::mouseDown(event);
}

void MVPlusOutlineViewRowView::mouseUp(kit::Event const& event)
{
    bool wasPressedOnIcon = std::exchange(m_pressedOnIcon, false);
    if (!wasPressedOnIcon) {
        kit::TableRowView::mouseUp(event);
        return;
    }
    // A click counts only when it ends on the button too, as with any button.
    if (isOnIcon(event) && plusClickedBlock) {
        auto block = plusClickedBlock;
        block();
    }
}

void MVPlusOutlineViewRowView::draw(kit::Rect dirtyRect)
{
    kit::TableRowView::draw(dirtyRect);
    auto context = kit::GraphicsContext::current();
    auto rect = plusIconRect();
    if (!context || rect.isEmpty())
        return;
    double middleX = rect.minX() + rect.width() / 2;
    double middleY = rect.minY() + rect.height() / 2;
    kit::BezierPath plus;
    plus.moveTo({ rect.minX() + 2, middleY });
    plus.lineTo({ rect.maxX() - 2, middleY });
    plus.moveTo({ middleX, rect.minY() + 2 });
    plus.lineTo({ middleX, rect.maxY() - 2 });
    context->setStrokeColor(kit::Color::secondaryLabelColor());
    context->setLineWidth(1.5);
    context->stroke(plus);
}

void MVPlusOutlineViewRowView::describeProperties(std::vector<std::string>& parts) const
{
    kit::TableRowView::describeProperties(parts);
    if (m_shouldDisplayPlusIcon)
        parts.push_back("plus");
}
