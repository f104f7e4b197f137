#pragma once

#include <memory>
#include <vector>

#include "kit/foundation/Geometry.h"

namespace kit {

// One display as the desktop reports it. The frame is in bottom-left global coordinates, the
// first screen's origin at (0, 0); the backing scale factor is the number of pixels per point.
struct ScreenDescription {
    Rect frame;
    double backingScaleFactor = 1;
    bool operator==(ScreenDescription const&) const = default;
};

class ScreenBackend {
public:
    virtual ~ScreenBackend() = default;
    virtual std::vector<ScreenDescription> screens() = 0;

    // nullptr puts back the default, a desktop without screens.
    static void install(std::shared_ptr<ScreenBackend> backend);
    static std::shared_ptr<ScreenBackend> current();
};

namespace desktop {

// The screens in the desktop's order; the first holds the menu bar. kit::Screen reads these.
std::vector<ScreenDescription> screens();

}

}
