#include "frameworks/MoviraUI/SolidBackgroundView.h"

#include <cmath>

#include "kit/ui/GraphicsContext.h"

std::shared_ptr<SolidBackgroundView> SolidBackgroundView::make(kit::Color backgroundColor, kit::Rect frame)
{
    return std::make_shared<SolidBackgroundView>(std::move(backgroundColor), frame);
}

SolidBackgroundView::SolidBackgroundView(kit::Color backgroundColor, kit::Rect frame)
    : kit::View(frame)
    , m_backgroundColor(std::move(backgroundColor))
{
}

std::shared_ptr<SolidBackgroundView> SolidBackgroundView::separator(kit::Color backgroundColor, double height)
{
    double strip = std::isfinite(height) && height >= 0 ? height : 1;
    auto view = make(std::move(backgroundColor), { 0, 0, 0, strip });
    view->m_fixedHeight = strip;
    view->heightAnchor().constraintEqualToConstant(strip)->setActive(true);
    return view;
}

void SolidBackgroundView::setBackgroundColor(kit::Color color)
{
    m_backgroundColor = std::move(color);
    setNeedsDisplay();
}

kit::Size SolidBackgroundView::intrinsicContentSize() const
{
    return { kNoIntrinsicMetric, m_fixedHeight.value_or(kNoIntrinsicMetric) };
}

void SolidBackgroundView::draw(kit::Rect dirtyRect)
{
    auto context = kit::GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(m_backgroundColor);
    context->fillRect(dirtyRect);
}
