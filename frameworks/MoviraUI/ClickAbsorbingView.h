#pragma once

#include <functional>
#include <memory>

#include "kit/ui/View.h"

// A container that takes the clicks landing on it or on subviews that leave clicks alone
// (labels, images): a click that ends inside runs `onClick`; none goes on to the views
// behind. Controls inside (buttons) still take their own clicks.
class ClickAbsorbingView : public kit::View {
public:
    static std::shared_ptr<ClickAbsorbingView> make(kit::Rect frame = {});
    explicit ClickAbsorbingView(kit::Rect frame = {}) : kit::View(frame) { }

    std::function<void()> onClick;

    void mouseDown(kit::Event const& event) override;
    void mouseUp(kit::Event const& event) override;
    std::string kindName() const override { return "ClickAbsorbingView"; }

private:
    bool m_pressed = false;
};
