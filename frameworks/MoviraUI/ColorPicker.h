#pragma once

#include <memory>
#include <vector>

#include "kit/ui/Color.h"
#include "kit/ui/View.h"

// A row of colour dots: the colours a scheme hands out, shown as an example in the
// preferences. It only shows them; the scheme is chosen with the pane's own controls.
class ColorPicker : public kit::View {
public:
    static constexpr double kDotSize = 14;
    static constexpr double kSpacing = 4;

    static std::shared_ptr<ColorPicker> make(kit::Rect frame = {});
    explicit ColorPicker(kit::Rect frame = {}) : kit::View(frame) { }

    std::vector<kit::Color> const& colors() const { return m_colors; }
    void setColors(std::vector<kit::Color> colors);

    // Where the dot of the colour at `index` is drawn: left to right, centred vertically, as
    // many as fit in the width.
    kit::Rect dotRect(std::size_t index) const;

    kit::Size intrinsicContentSize() const override;
    void draw(kit::Rect dirtyRect) override;
    std::string kindName() const override { return "ColorPicker"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    std::vector<kit::Color> m_colors;
};
