#include "frameworks/MoviraUI/SyncLoginController.h"

#include "frameworks/MoviraDatabase/SyncCoordinator.h"
#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Alert.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

namespace {

constexpr double kFieldWidth = 320;

}

SyncLoginController::SyncLoginController(std::shared_ptr<SyncCoordinator> syncCoordinator, std::string analyticsContext,
    std::optional<std::string> title)
    : m_syncCoordinator(std::move(syncCoordinator))
    , m_analyticsContext(std::move(analyticsContext))
    , m_emailField(kit::TextField::make())
    , m_signInButton(kit::Button::make(kit::localized("Sign In", "Button of the sign-in page.")))
{
    m_emailField->setPlaceholderString(kit::localized("E-mail address", "Placeholder of the address field of the sign-in page."));
    m_signInButton->setAction(kSignInAction);
    addAction(kSignInAction, [this](std::shared_ptr<kit::Object> const&) { signIn(); });
    setElements({
        std::make_shared<TextElement>(title.value_or(kit::localized("Sign In to Sync", "Title of the sign-in page.")), TextElement::Style::title),
        std::make_shared<SpacerElement>(SpacerElement::outerViewSpacing()),
        std::make_shared<TextElement>(kit::localized(
            "Sign in to keep your projects, rules and time entries in step across your computers and the web app.",
            "Text of the sign-in page.")),
        std::make_shared<SpacerElement>(SpacerElement::viewSpacing()),
        std::make_shared<CustomViewElement>(m_emailField, kFieldWidth),
        std::make_shared<SpacerElement>(SpacerElement::viewSpacing()),
        std::make_shared<CustomViewElement>(m_signInButton),
    });
}

SyncLoginController::~SyncLoginController() = default;

bool SyncLoginController::signIn()
{
    if (m_signingIn || !m_syncCoordinator)
        return false;
    m_signingIn = true;
    m_signInButton->setEnabled(false);
    auto email = m_emailField->stringValue();
    std::weak_ptr<SyncLoginController> weak = weakAs<SyncLoginController>();
    kit::GlobalQueue::get(kit::QualityOfService::UserInitiated).async([weak, coordinator = m_syncCoordinator, email] {
        auto status = coordinator->logIn(email);
        kit::MainQueue::async([weak, status] {
            if (auto self = weak.lock())
                self->signInFinished(status);
        });
    });
    return true;
}

void SyncLoginController::signInFinished(kit::Status const& status)
{
    m_signingIn = false;
    m_signInButton->setEnabled(true);
    AnalyticsWrapper::Attributes attributes { { kAnalyticsContextAttribute, m_analyticsContext } };
    if (!status) {
        AnalyticsWrapper::logEvent(kSignInFailedEvent, attributes);
        showErrorMessage(status.error(), kit::localized("Movira could not sign you in.", "Explanation before the error of a failed sign-in."), view());
        return;
    }
    m_signedIn = true;
    AnalyticsWrapper::logEvent(kSignedInEvent, attributes);
    if (auto window = onboardingWindowController())
        window->continueToNextPage();
}

void SyncLoginController::showErrorMessage(kit::Error const& error, std::string const& explainerText,
    std::shared_ptr<kit::View> const& view)
{
    auto alert = kit::Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Warning);
    alert->setMessageText(explainerText);
    alert->setInformativeText(error.message);
    alert->addButton(kit::localized("OK", "Button that closes an error message."));
    if (auto window = view ? view->window() : nullptr) {
        alert->beginSheetModal(window);
        return;
    }
    alert->runModal();
}

std::optional<std::string> SyncLoginController::onboardingContinueButtonTitle() const
{
    if (m_signedIn)
        return std::nullopt;
    return kit::localized("Not Now", "Button of the sign-in page that goes on without signing in.");
}

AnalyticsWrapper::Attributes SyncLoginController::onboardingAnalyticsAttributes() const
{
    return { { kAnalyticsContextAttribute, m_analyticsContext }, { kSignedInAttribute, m_signedIn } };
}

void SyncLoginController::loadView()
{
    StackedElementsViewController::loadView();
    // The page answers its own button, wherever the window's focus is.
    m_signInButton->setTarget(weakAs<kit::Object>());
}
