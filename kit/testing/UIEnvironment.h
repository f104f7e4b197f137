#pragma once

#include "kit/ui/Application.h"
#include "kit/ui/TextRenderer.h"

namespace kit::testing {

// Gives one test a fresh user-interface layer, and puts it back when the test ends: a new
// shared application, the built-in screen, an empty status bar, no modifier keys held, no
// registered nibs, storyboards or images. Pair it with a ManualClock. Text is measured by
// Pango unless the test chooses the fixed metrics of Font.h for layout arithmetic.
class UIEnvironment {
public:
    explicit UIEnvironment(TextMeasurement measurement = TextMeasurement::Pango)
    {
        kit::Application::resetForTesting();
        TextRenderer::setMeasurementForTesting(measurement);
    }
    ~UIEnvironment()
    {
        kit::Application::resetForTesting();
        TextRenderer::setMeasurementForTesting(TextMeasurement::Pango);
    }
    // For tests of layout arithmetic: the fixed metrics of Font.h in place of Pango.
    void setTextMeasurement(TextMeasurement measurement) { TextRenderer::setMeasurementForTesting(measurement); }
    UIEnvironment(UIEnvironment const&) = delete;
    UIEnvironment& operator=(UIEnvironment const&) = delete;
};

}
