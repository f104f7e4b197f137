#pragma once

#include "kit/ui/View.h"

namespace kit {

// A rectangle of a view that constraints can name (a window's content area below its title
// bar, say). It shows nothing, takes no clicks and is left out of describe().
class LayoutGuide : public View {
public:
    LayoutGuide() { setHidden(true); }
    std::shared_ptr<View> hitTest(Point) override { return nullptr; }
    std::string kindName() const override { return "LayoutGuide"; }
};

}
