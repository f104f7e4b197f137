#pragma once

#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraUI/OnboardingWindowControllerV2Element.h"
#include "frameworks/MoviraUI/StackedElementsViewController.h"
#include "kit/foundation/Result.h"

class SyncCoordinator;

namespace kit {
class Button;
class TextField;
class View;
}

// The sign-in page: an e-mail address and Sign In, in the onboarding window (from the menu or
// the Account pane's request). Signing in goes through the sync coordinator on a global queue,
// since a sync service may be slow; back on the main thread a success moves the onboarding
// window on (Finish on a page of its own) and a failure is shown with the reason, the address
// kept for the user to correct. Main thread.
class SyncLoginController : public StackedElementsViewController, public OnboardingWindowControllerV2Element {
public:
    static constexpr auto kSignInAction = "signIn:";
    static constexpr auto kSignedInEvent = "SyncLoginController.signedIn";
    static constexpr auto kSignInFailedEvent = "SyncLoginController.signInFailed";
    static constexpr auto kAnalyticsContextAttribute = "context";
    static constexpr auto kSignedInAttribute = "signedIn";

    SyncLoginController(std::shared_ptr<SyncCoordinator> syncCoordinator, std::string analyticsContext,
        std::optional<std::string> title = std::nullopt);
    ~SyncLoginController() override;

    std::shared_ptr<kit::TextField> const& emailField() const { return m_emailField; }
    std::shared_ptr<kit::Button> const& signInButton() const { return m_signInButton; }
    bool isSigningIn() const { return m_signingIn; }
    bool hasSignedIn() const { return m_signedIn; }

    // Starts signing in with the address in the field; false when a sign-in is under way.
    bool signIn();

    // Presents an error with a leading explanation, as a sheet on the view's window when it is
    // in one, else as an alert of its own.
    static void showErrorMessage(kit::Error const& error, std::string const& explainerText, std::shared_ptr<kit::View> const& view);

    std::optional<std::string> onboardingContinueButtonTitle() const override;
    AnalyticsWrapper::Attributes onboardingAnalyticsAttributes() const override;
    void loadView() override;

private:
    void signInFinished(kit::Status const& status);

    std::shared_ptr<SyncCoordinator> m_syncCoordinator;
    std::string m_analyticsContext;
    std::shared_ptr<kit::TextField> m_emailField;
    std::shared_ptr<kit::Button> m_signInButton;
    bool m_signingIn = false;
    bool m_signedIn = false;
};
