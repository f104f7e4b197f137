#pragma once

#include <memory>

#include "kit/ui/Color.h"
#include "kit/ui/View.h"

// A view that fills its bounds with one colour (dynamic colours in the view's own look):
// separators between a window's parts, plain backgrounds.
class SolidBackgroundView : public kit::View {
public:
    static std::shared_ptr<SolidBackgroundView> make(kit::Color backgroundColor, kit::Rect frame = {});
    SolidBackgroundView(kit::Color backgroundColor, kit::Rect frame);

    // A strip of that colour, `height` points high and as wide as whatever it is placed in
    // (no intrinsic width); a height that is not a finite, non-negative number counts as 1.
    static std::shared_ptr<SolidBackgroundView> separator(kit::Color backgroundColor, double height);

    kit::Color const& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(kit::Color color);
    // The fixed height of a separator; none for a plain background.
    std::optional<double> fixedHeight() const { return m_fixedHeight; }

    kit::Size intrinsicContentSize() const override;
    void draw(kit::Rect dirtyRect) override;
    std::string kindName() const override { return "SolidBackgroundView"; }

private:
    kit::Color m_backgroundColor;
    std::optional<double> m_fixedHeight;
};
