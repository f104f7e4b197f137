#include "kit/ui/Alert.h"

#include "kit/foundation/Fatal.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"

namespace kit {

namespace {

std::shared_ptr<AlertPresenter>& installedPresenter()
{
    static std::shared_ptr<AlertPresenter> presenter;
    return presenter;
}

}

std::shared_ptr<Alert> Alert::make()
{
    return std::make_shared<Alert>();
}

Alert::Alert() = default;
Alert::~Alert() = default;

std::shared_ptr<Button> Alert::addButton(std::string title)
{
    auto button = Button::make(std::move(title));
    button->setTag(kAlertFirstButtonReturn + static_cast<long>(m_buttons.size()));
    if (m_buttons.empty())
        button->setKeyEquivalent("\r");
    else if (button->title() == "Cancel")
        button->setKeyEquivalent("\x1b");
    m_buttons.push_back(button);
    return button;
}

std::shared_ptr<Button> const& Alert::suppressionButton()
{
    if (!m_suppressionButton)
        m_suppressionButton = Button::checkbox(localized("Do not show this message again", "Title of the suppression checkbox of an alert."));
    return m_suppressionButton;
}

ModalResponse Alert::runModal()
{
    assertOnMainThread("Alert::runModal");
    if (m_buttons.empty())
        addButton(localized("OK", "Default button of an alert."));
    auto presenter = installedPresenter();
    if (!presenter)
        kit::fatal("Alert::runModal with no alert presenter installed (message: \"" + m_messageText + "\")");
    auto keep = sharedAs<Alert>();
    auto response = presenter->presentModally(*this);
    bool isButton = response >= kAlertFirstButtonReturn && response < kAlertFirstButtonReturn + static_cast<long>(m_buttons.size());
    bool isSessionEnd = response == kModalResponseStop || response == kModalResponseAbort || response == kModalResponseContinue;
    KIT_ASSERT(isButton || isSessionEnd, "an alert presenter answered with a response the alert cannot give");
    return response;
}

std::shared_ptr<AlertPresenter> Alert::setPresenter(std::shared_ptr<AlertPresenter> presenter)
{
    assertOnMainThread("Alert::setPresenter");
    return std::exchange(installedPresenter(), std::move(presenter));
}

std::shared_ptr<AlertPresenter> Alert::presenter()
{
    return installedPresenter();
}

}
