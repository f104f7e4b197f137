#include "frameworks/MoviraUI/NewsletterOnboardingController.h"

#include "frameworks/MoviraUI/VendorWebsite.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/ui/Button.h"

NewsletterOnboardingController::NewsletterOnboardingController()
    : m_signUpButton(kit::Button::make(kit::localized("Sign Up in the Browser…", "Button of the newsletter page that opens the sign-up form.")))
{
    m_signUpButton->setAction(kSignUpAction);
    addAction(kSignUpAction, [this](std::shared_ptr<kit::Object> const&) { signUp(); });
    setElements({
        std::make_shared<TextElement>(kit::localized("Stay in the Loop", "Title of the newsletter page."), TextElement::Style::title),
        std::make_shared<SpacerElement>(SpacerElement::outerViewSpacing()),
        std::make_shared<TextElement>(kit::localized(
            "Our newsletter brings tips on tracking your time and news about Movira, about once a month. You can leave it with one click.",
            "Text of the newsletter page.")),
        std::make_shared<SpacerElement>(SpacerElement::outerViewSpacing()),
        std::make_shared<CustomViewElement>(m_signUpButton),
    });
}

std::string NewsletterOnboardingController::quickStartGuideURL()
{
    return VendorWebsite::page("/help/quickStartGuide");
}

std::string NewsletterOnboardingController::signUpURL()
{
    return VendorWebsite::page("/newsletter");
}

bool NewsletterOnboardingController::signUp()
{
    AnalyticsWrapper::logEvent(kSignUpEvent);
    auto opened = kit::Workspace::shared().openURL(signUpURL());
    if (!opened.ok()) {
        kit::logWarning("The newsletter form could not be opened: {}", opened.error().message);
        return false;
    }
    m_openedSignUp = true;
    return true;
}

AnalyticsWrapper::Attributes NewsletterOnboardingController::onboardingAnalyticsAttributes() const
{
    return { { kSignedUpAttribute, m_openedSignUp } };
}

void NewsletterOnboardingController::loadView()
{
    StackedElementsViewController::loadView();
    // The page answers its own button, wherever the window's focus is.
    m_signUpButton->setTarget(weakAs<kit::Object>());
}
