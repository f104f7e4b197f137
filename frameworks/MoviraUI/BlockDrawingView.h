#pragma once

#include <functional>
#include <memory>

#include "kit/ui/GraphicsContext.h"
#include "kit/ui/View.h"

// A view that draws with the function it is given (a scroll view's overflow shadows, small
// decorations), called with the context and the view's bounds each time the view draws.
class BlockDrawingView : public kit::View {
public:
    using Drawing = std::function<void(kit::GraphicsContext& context, kit::Rect bounds)>;

    static std::shared_ptr<BlockDrawingView> make(Drawing drawing, kit::Rect frame = {});
    BlockDrawingView(Drawing drawing, kit::Rect frame);

    // Replacing the drawing redraws the view.
    void setDrawing(Drawing drawing);

    void draw(kit::Rect dirtyRect) override;
    std::string kindName() const override { return "BlockDrawingView"; }

private:
    Drawing m_drawing;
};
