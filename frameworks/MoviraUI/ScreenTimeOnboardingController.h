#pragma once

#include <memory>
#include <string>

#include "frameworks/MoviraUI/OnboardingWindowControllerV2Element.h"
#include "frameworks/MoviraUI/StackedElementsViewController.h"

namespace kit {
class Button;
}

// The page that introduces the Screen Time integration: what it adds to the timeline, and a
// button that opens the Integrations pane with Screen Time chosen (through the program's own
// link, so the page needs no preferences window of its own). Shown once as a what's-new page
// on the second launch.
class ScreenTimeOnboardingController : public StackedElementsViewController, public OnboardingWindowControllerV2Element {
public:
    static constexpr auto kSetUpAction = "setUpScreenTimeIntegration:";
    static constexpr auto kSetUpURL = "movira2://showPreferencePane/integrations/com.apple.ScreenTime";
    static constexpr auto kSetUpOpenedAttribute = "screenTimeSetUpOpened";

    // The what's-new page, or none when there is nothing to offer.
    static std::shared_ptr<ScreenTimeOnboardingController> makeForWhatsNewScreen();

    ScreenTimeOnboardingController();

    std::shared_ptr<kit::Button> const& setUpButton() const { return m_setUpButton; }
    // Opens the Integrations pane; whether the link was taken.
    bool setUp();

    AnalyticsWrapper::Attributes onboardingAnalyticsAttributes() const override;
    void loadView() override;

private:
    std::shared_ptr<kit::Button> m_setUpButton;
    bool m_opened = false;
};
