#include "kit/ui/ClipView.h"

#include <algorithm>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Describe.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

std::shared_ptr<ClipView> ClipView::make(Rect frame)
{
    return std::make_shared<ClipView>(frame);
}

ClipView::ClipView(Rect frame) : View(frame), m_reportedBounds(bounds()) { }

std::shared_ptr<View> ClipView::documentView() const
{
    return subviews().empty() ? nullptr : subviews().front();
}

void ClipView::setDocumentView(std::shared_ptr<View> const& view)
{
    auto old = documentView();
    if (old == view)
        return;
    if (old)
        old->removeFromSuperview();
    if (view)
        addSubview(view);
    scrollToPoint(bounds().origin);
}

bool ClipView::isFlipped() const
{
    auto document = documentView();
    return document && document->isFlipped();
}

Rect ClipView::documentRect() const
{
    auto document = documentView();
    return document ? document->frame() : Rect {};
}

Rect ClipView::documentVisibleRect() const
{
    auto document = documentView();
    return document ? document->convertRectFromView(bounds(), this) : Rect {};
}

Point ClipView::constrainedBoundsOrigin(Point proposed) const
{
    Rect document = documentRect();
    Size size = bounds().size;
    double x = std::clamp(proposed.x, document.minX(), std::max(document.minX(), document.maxX() - size.width));
    double y = std::clamp(proposed.y, document.minY(), std::max(document.minY(), document.maxY() - size.height));
    return { x, y };
}

bool ClipView::scrollToPoint(Point point)
{
    Point origin = constrainedBoundsOrigin(point);
    bool moved = origin != bounds().origin;
    setBoundsOrigin(origin);
    boundsDidChange();
    return moved;
}

bool ClipView::scrollRectToVisible(Rect rect)
{
    Rect visible = bounds();
    Point origin = visible.origin;
    if (rect.minX() < visible.minX() || rect.width() > visible.width())
        origin.x = rect.minX();
    else if (rect.maxX() > visible.maxX())
        origin.x = rect.maxX() - visible.width();
    if (rect.minY() < visible.minY() || rect.height() > visible.height())
        origin.y = rect.minY();
    else if (rect.maxY() > visible.maxY())
        origin.y = rect.maxY() - visible.height();
    return scrollToPoint(origin);
}

void ClipView::layout()
{
    View::layout();
    // A resize or a new document size may leave the old position outside the document.
    setBoundsOrigin(constrainedBoundsOrigin(bounds().origin));
    boundsDidChange();
}

void ClipView::boundsDidChange()
{
    if (bounds() == m_reportedBounds)
        return;
    m_reportedBounds = bounds();
    if (auto document = documentView())
        document->layout();
    if (m_postsBoundsChanged)
        NotificationCenter::defaultCenter().post(kBoundsDidChangeNotification, this);
}

void ClipView::describeProperties(std::vector<std::string>& parts) const
{
    if (bounds().origin != Point {})
        parts.push_back("scrolled=(" + numberForDescription(bounds().minX()) + " " + numberForDescription(bounds().minY()) + ")");
}


void ClipView::draw(Rect dirtyRect)
{
    if (!m_drawsBackground)
        return;
    auto& context = drawing::currentContext();
    context.setFillColor(Color::controlBackgroundColor());
    context.fillRect(dirtyRect);
}
}
