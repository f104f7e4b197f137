#include "kit/ui/Alert.h"

#include "kit/foundation/Fatal.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/Button.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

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

namespace {

// The window an alert shows in as a sheet; its answer comes from the alert presenter.
class AlertSheetWindow : public Window {
public:
    explicit AlertSheetWindow(std::shared_ptr<Alert> alert) : Window({ 0, 0, 420, 160 }, WindowStyleMask::DocModalWindow), m_alert(std::move(alert))
    {
        setCountsAsApplicationWindow(false);
        setTitle(m_alert->messageText());
    }
    std::optional<ModalResponse> answerAsSheet(Window&) override { return m_alert->runModal(); }
    std::string kindName() const override { return "AlertSheet"; }

private:
    std::shared_ptr<Alert> m_alert;
};

}

void Alert::beginSheetModal(std::shared_ptr<Window> const& window, std::function<void(ModalResponse)> completion)
{
    assertOnMainThread("Alert::beginSheetModal");
    KIT_ASSERT(window, "an alert sheet needs a window");
    auto sheet = std::make_shared<AlertSheetWindow>(sharedAs<Alert>());
    m_sheetWindow = sheet;
    window->beginSheet(sheet, [weak = weakAs<Alert>(), completion = std::move(completion)](ModalResponse response) {
        if (auto alert = weak.lock())
            alert->m_sheetWindow.reset();
        if (completion)
            completion(response);
    });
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
