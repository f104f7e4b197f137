#include "frameworks/MoviraUI/ScreenTimeOnboardingController.h"

#include "kit/desktop/Workspace.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/ui/Button.h"

std::shared_ptr<ScreenTimeOnboardingController> ScreenTimeOnboardingController::makeForWhatsNewScreen()
{
    return std::make_shared<ScreenTimeOnboardingController>();
}

ScreenTimeOnboardingController::ScreenTimeOnboardingController()
    : m_setUpButton(kit::Button::make(kit::localized("Set Up Screen Time…", "Button of the Screen Time page that opens the integration settings.")))
{
    m_setUpButton->setAction(kSetUpAction);
    addAction(kSetUpAction, [this](std::shared_ptr<kit::Object> const&) { setUp(); });
    setElements({
        std::make_shared<TextElement>(kit::localized("Your Screen Time in Movira", "Title of the Screen Time page."), TextElement::Style::title),
        std::make_shared<SpacerElement>(SpacerElement::outerViewSpacing()),
        std::make_shared<TextElement>(kit::localized(
            "Movira can show the time you spent on your other devices next to this computer's activities, from Screen Time.",
            "Text of the Screen Time page.")),
        std::make_shared<SpacerElement>(SpacerElement::outerViewSpacing()),
        std::make_shared<CustomViewElement>(m_setUpButton),
    });
}

bool ScreenTimeOnboardingController::setUp()
{
    auto opened = kit::Workspace::shared().openURL(kSetUpURL);
    if (!opened.ok()) {
        kit::logWarning("The Screen Time settings could not be opened: {}", opened.error().message);
        return false;
    }
    m_opened = true;
    return true;
}

AnalyticsWrapper::Attributes ScreenTimeOnboardingController::onboardingAnalyticsAttributes() const
{
    return { { kSetUpOpenedAttribute, m_opened } };
}

void ScreenTimeOnboardingController::loadView()
{
    StackedElementsViewController::loadView();
    // The page answers its own button, wherever the window's focus is.
    m_setUpButton->setTarget(weakAs<kit::Object>());
}
