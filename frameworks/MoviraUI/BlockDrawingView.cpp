#include "frameworks/MoviraUI/BlockDrawingView.h"

std::shared_ptr<BlockDrawingView> BlockDrawingView::make(Drawing drawing, kit::Rect frame)
{
    return std::make_shared<BlockDrawingView>(std::move(drawing), frame);
}

BlockDrawingView::BlockDrawingView(Drawing drawing, kit::Rect frame)
    : kit::View(frame)
    , m_drawing(std::move(drawing))
{
}

void BlockDrawingView::setDrawing(Drawing drawing)
{
    m_drawing = std::move(drawing);
    setNeedsDisplay();
}

void BlockDrawingView::draw(kit::Rect)
{
    auto context = kit::GraphicsContext::current();
    if (!context || !m_drawing)
        return;
    context->save();
    m_drawing(*context, bounds());
    context->restore();
}
