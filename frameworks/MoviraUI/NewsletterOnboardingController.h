#pragma once

#include <memory>
#include <string>

#include "frameworks/MoviraUI/OnboardingWindowControllerV2Element.h"
#include "frameworks/MoviraUI/StackedElementsViewController.h"

namespace kit {
class Button;
}

// The newsletter page of the onboarding window: what the newsletter is, and a button that
// opens the sign-up form on the vendor's site in the browser (the program sends no address
// anywhere itself). Shown among the default onboarding pages and on its own from the menu.
class NewsletterOnboardingController : public StackedElementsViewController, public OnboardingWindowControllerV2Element {
public:
    static constexpr auto kSignUpAction = "signUpForNewsletter:";
    static constexpr auto kSignUpEvent = "NewsletterOnboardingController.signUp";
    static constexpr auto kSignedUpAttribute = "newsletterSignUpOpened";

    NewsletterOnboardingController();

    // The address of the quick-start guide on the vendor's site.
    static std::string quickStartGuideURL();
    // The address of the newsletter's sign-up form.
    static std::string signUpURL();

    std::shared_ptr<kit::Button> const& signUpButton() const { return m_signUpButton; }
    // Opens the sign-up form; whether the browser took it.
    bool signUp();
    bool hasOpenedSignUp() const { return m_openedSignUp; }

    AnalyticsWrapper::Attributes onboardingAnalyticsAttributes() const override;
    void loadView() override;

private:
    std::shared_ptr<kit::Button> m_signUpButton;
    bool m_openedSignUp = false;
};
