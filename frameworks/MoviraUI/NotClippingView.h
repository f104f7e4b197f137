#pragma once

#include <memory>

#include "kit/ui/View.h"

// A plain container whose subviews may draw past its edges (a badge or a shadow that reaches
// over a neighbour): neither its drawing nor its subviews' is cut to its bounds.
class NotClippingView : public kit::View {
public:
    static std::shared_ptr<NotClippingView> make(kit::Rect frame = {});
    explicit NotClippingView(kit::Rect frame = {}) : kit::View(frame) { }

    bool clipsToBounds() const override { return false; }
    std::string kindName() const override { return "NotClippingView"; }
};
