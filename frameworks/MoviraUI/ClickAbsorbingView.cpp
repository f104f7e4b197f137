#include "frameworks/MoviraUI/ClickAbsorbingView.h"

#include "kit/ui/Control.h"
#include "kit/ui/Event.h"
#include "kit/ui/TextField.h"

namespace {

// Buttons, pop-ups and the like take their own clicks; labels and images leave them to the row.
bool isOwnClickTaker(kit::View const* view)
{
    return dynamic_cast<kit::Control const*>(view) && !dynamic_cast<kit::TextField const*>(view);
}

}

std::shared_ptr<ClickAbsorbingView> ClickAbsorbingView::make(kit::Rect frame)
{
    return std::make_shared<ClickAbsorbingView>(frame);
}

void ClickAbsorbingView::mouseDown(kit::Event const& event)
{
    auto superview = this->superview();
    auto location = superview ? superview->convertPointFromView(event.locationInWindow(), nullptr) : event.locationInWindow();
    auto hit = hitTest(location);
    m_pressed = !isOwnClickTaker(hit.get());
}

void ClickAbsorbingView::mouseUp(kit::Event const& event)
{
    bool wasPressed = std::exchange(m_pressed, false);
    auto location = convertPointFromView(event.locationInWindow(), nullptr);
    auto b = bounds();
    bool inside = location.x >= b.minX() && location.x <= b.maxX() && location.y >= b.minY() && location.y <= b.maxY();
    if (wasPressed && inside && onClick)
        onClick();
}
