#pragma once

#include "kit/ui/Application.h"

namespace kit::testing {

// Gives one test a fresh user-interface layer, and puts it back when the test ends: a new
// shared application, the built-in screen, an empty status bar, no modifier keys held, no
// registered nibs, storyboards or images. Pair it with a ManualClock.
class UIEnvironment {
public:
    UIEnvironment() { kit::Application::resetForTesting(); }
    ~UIEnvironment() { kit::Application::resetForTesting(); }
    UIEnvironment(UIEnvironment const&) = delete;
    UIEnvironment& operator=(UIEnvironment const&) = delete;
};

}
