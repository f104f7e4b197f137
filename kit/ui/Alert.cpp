#include "kit/ui/Alert.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Fatal.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextRenderer.h"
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

namespace {

constexpr double kPanelWidth = 420;
constexpr double kMargin = 20;
constexpr double kIconSide = 64;
constexpr double kButtonSpacing = 12;
constexpr double kMinimumButtonWidth = 80;

// A label of wrapped text `width` wide, as tall as its lines; its height is the return value.
std::shared_ptr<Label> wrappedLabel(std::string const& text, Font const& font, double width)
{
    auto label = Label::wrapping(text);
    label->setFont(font);
    TextAttributes attributes;
    attributes.font = font;
    double height = std::ceil(TextRenderer::sizeOf(AttributedString(text, attributes), width).height);
    label->setFrameSize({ width, height });
    return label;
}

}

std::shared_ptr<Window> Alert::makePanel()
{
    if (m_buttons.empty())
        addButton(localized("OK", "Title of the default button of an alert."));
    double textX = kMargin + kIconSide + 16;
    double textWidth = kPanelWidth - textX - kMargin;
    // Laid out from the top down in a flipped column, then turned into frames.
    std::vector<std::pair<std::shared_ptr<View>, Rect>> placed;
    double y = kMargin;
    auto message = wrappedLabel(m_messageText, Font::boldSystemFont(13), textWidth);
    placed.push_back({ message, { textX, y, textWidth, message->frame().height() } });
    y += message->frame().height();
    if (!m_informativeText.empty()) {
        y += 6;
        auto informative = wrappedLabel(m_informativeText, Font::systemFont(Font::smallSystemFontSize()), textWidth);
        placed.push_back({ informative, { textX, y, textWidth, informative->frame().height() } });
        y += informative->frame().height();
    }
    if (m_accessoryView) {
        y += 8;
        Size size = m_accessoryView->frame().size;
        placed.push_back({ m_accessoryView, { textX, y, std::min(size.width, textWidth), size.height } });
        y += size.height;
    }
    y = std::max(y, kMargin + kIconSide);
    if (m_showsSuppressionButton) {
        y += 12;
        auto const& checkbox = suppressionButton();
        Size size = checkbox->intrinsicContentSize();
        placed.push_back({ checkbox, { textX, y, std::min(size.width, textWidth), size.height } });
        y += size.height;
    }
    y += 16;
    double x = kPanelWidth - kMargin;
    double buttonHeight = 21;
    for (auto const& button : m_buttons) {
        double width = std::max(kMinimumButtonWidth, std::ceil(button->intrinsicContentSize().width));
        x -= width;
        placed.push_back({ button, { x, y, width, buttonHeight } });
        x -= kButtonSpacing;
    }
    y += buttonHeight + kMargin;

    Image icon = m_icon.value_or(Image::systemSymbol(m_style == AlertStyle::Critical ? "exclamationmark.octagon" : "exclamationmark.triangle"))
                     .withSize({ kIconSide, kIconSide });
    placed.push_back({ ImageView::make(icon), { kMargin, kMargin, kIconSide, kIconSide } });

    auto panel = Window::make({ 0, 0, kPanelWidth, y }, WindowStyleMask::Borderless);
    panel->setTitle(m_messageText);
    auto content = panel->contentView();
    for (auto& [view, rect] : placed) {
        view->removeFromSuperview();
        view->setFrame({ rect.minX(), y - rect.maxY(), rect.width(), rect.height() });
        content->addSubview(view);
    }
    return panel;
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
