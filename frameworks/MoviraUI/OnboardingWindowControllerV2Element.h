#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"

class OnboardingWindowControllerV2;

// What a page of the onboarding window may tell the window. Pages are view controllers that
// also derive from this; a plain view controller is a page with the defaults.
class OnboardingWindowControllerV2Element {
public:
    virtual ~OnboardingWindowControllerV2Element() = default;
    // The title of the button that leaves the page forwards; none for the window's own.
    virtual std::optional<std::string> onboardingContinueButtonTitle() const { return std::nullopt; }
    // What the page adds to the close report of the window.
    virtual AnalyticsWrapper::Attributes onboardingAnalyticsAttributes() const { return {}; }

    // The window that shows the page, set while it shows it; a page that finishes by itself
    // (a sign-in form, say) moves the window on through it.
    std::shared_ptr<OnboardingWindowControllerV2> onboardingWindowController() const { return m_window.lock(); }
    void setOnboardingWindowController(std::weak_ptr<OnboardingWindowControllerV2> window) { m_window = std::move(window); }

private:
    std::weak_ptr<OnboardingWindowControllerV2> m_window;
};

class OnboardingWindowControllerV2Delegate {
public:
    virtual ~OnboardingWindowControllerV2Delegate() = default;
    // Once per window, however it closed. `completed` when the user went through to the end.
    virtual void onboardingWindowDidClose(OnboardingWindowControllerV2& controller, bool completed,
        std::optional<AnalyticsWrapper::Attributes> analyticsAttributes)
        = 0;
};
