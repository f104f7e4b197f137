#include "kit/ui/Button.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kPushButtonPadding = 12;
constexpr double kPushButtonHeight = 21;
constexpr double kCheckboxBoxWidth = 18;
constexpr double kCheckboxHeight = 16;
constexpr double kImageSpacing = 4;

}

std::string stateDescription(ControlStateValue state)
{
    switch (state) {
    case ControlStateValue::On: return "on";
    case ControlStateValue::Mixed: return "mixed";
    case ControlStateValue::Off: return "off";
    }
    return "off";
}

std::shared_ptr<Button> Button::make(std::string title, Selector action, std::weak_ptr<Object> target)
{
    auto button = std::make_shared<Button>(std::move(title), ButtonType::MomentaryPushIn);
    button->setAction(action);
    button->setTarget(std::move(target));
    button->setFrameSize(button->intrinsicContentSize());
    return button;
}

std::shared_ptr<Button> Button::checkbox(std::string title, Selector action, std::weak_ptr<Object> target)
{
    auto button = std::make_shared<Button>(std::move(title), ButtonType::Switch);
    button->setAction(action);
    button->setTarget(std::move(target));
    button->setFrameSize(button->intrinsicContentSize());
    return button;
}

std::shared_ptr<Button> Button::radio(std::string title, Selector action, std::weak_ptr<Object> target)
{
    auto button = std::make_shared<Button>(std::move(title), ButtonType::Radio);
    button->setAction(action);
    button->setTarget(std::move(target));
    button->setFrameSize(button->intrinsicContentSize());
    return button;
}

Button::Button(std::string title, ButtonType type) : m_title(std::move(title)), m_type(type) { }

std::string Button::title() const
{
    return m_attributedTitle ? m_attributedTitle->string() : m_title;
}

void Button::setTitle(std::string title)
{
    m_title = std::move(title);
    m_attributedTitle.reset();
    invalidateIntrinsicContentSize();
}

void Button::setAttributedTitle(std::optional<AttributedString> title)
{
    m_attributedTitle = std::move(title);
    if (m_attributedTitle)
        m_title = m_attributedTitle->string();
    invalidateIntrinsicContentSize();
}

void Button::setImage(std::optional<Image> image)
{
    m_image = std::move(image);
    if (m_image && m_imagePosition == ImagePosition::NoImage && title().empty())
        m_imagePosition = ImagePosition::ImageOnly;
    invalidateIntrinsicContentSize();
}

void Button::setImagePosition(ImagePosition position)
{
    m_imagePosition = position;
    invalidateIntrinsicContentSize();
}

void Button::setState(ControlStateValue state)
{
    if (state == ControlStateValue::Mixed && !m_allowsMixedState)
        state = ControlStateValue::On;
    m_state = state;
}

bool Button::togglesState() const
{
    switch (m_type) {
    case ButtonType::PushOnPushOff:
    case ButtonType::Toggle:
    case ButtonType::Switch:
    case ButtonType::OnOff:
        return true;
    default:
        return false;
    }
}

void Button::performClick()
{
    if (!isEnabled())
        return;
    if (m_type == ButtonType::Radio) {
        m_state = ControlStateValue::On;
        if (auto superview = this->superview()) {
            for (auto const& sibling : superview->subviews()) {
                auto radio = std::dynamic_pointer_cast<Button>(sibling);
                if (radio && radio.get() != this && radio->m_type == ButtonType::Radio && radio->action() == action())
                    radio->m_state = ControlStateValue::Off;
            }
        }
        valueDidChangeByUser();
    } else if (togglesState()) {
        m_state = m_state == ControlStateValue::On ? ControlStateValue::Off : ControlStateValue::On;
        valueDidChangeByUser();
    }
    sendAction();
}

rx::ControlProperty<ControlStateValue> Button::stateProperty()
{
    return property<ControlStateValue, Button>(
        &Button::state, [](Button& button, ControlStateValue const& state) { button.setState(state); });
}

bool Button::performKeyEquivalent(Event const& event)
{
    if (m_keyEquivalent.empty() || event.type() != EventType::KeyDown || !isEnabled() || isHiddenOrHasHiddenAncestor())
        return false;
    auto held = event.modifierFlags() & kKeyEquivalentModifierMask;
    auto wanted = m_keyEquivalentModifierMask & kKeyEquivalentModifierMask;
    if (event.charactersIgnoringModifiers() != m_keyEquivalent || held != wanted)
        return false;
    performClick();
    return true;
}

Size Button::intrinsicContentSize() const
{
    auto const& font = this->font();
    double textWidth = title().empty() ? 0 : font.widthOf(title());
    double imageWidth = m_image && m_imagePosition != ImagePosition::NoImage ? m_image->size().width : 0;
    double imageHeight = m_image && m_imagePosition != ImagePosition::NoImage ? m_image->size().height : 0;
    if (m_imagePosition == ImagePosition::ImageOnly)
        textWidth = 0;
    bool sideBySide = m_imagePosition != ImagePosition::ImageAbove && m_imagePosition != ImagePosition::ImageBelow
        && m_imagePosition != ImagePosition::ImageOverlaps;
    double contentWidth = sideBySide ? textWidth + imageWidth + (textWidth > 0 && imageWidth > 0 ? kImageSpacing : 0)
                                     : std::max(textWidth, imageWidth);
    double textHeight = textWidth > 0 ? font.lineHeight() : 0;
    double contentHeight = sideBySide ? std::max(textHeight, imageHeight) : textHeight + imageHeight;
    if (m_type == ButtonType::Switch || m_type == ButtonType::Radio)
        return { kCheckboxBoxWidth + contentWidth, std::max(kCheckboxHeight, contentHeight) };
    if (!m_bordered)
        return { contentWidth, contentHeight };
    return { contentWidth + 2 * kPushButtonPadding, std::max(kPushButtonHeight, contentHeight) };
}

double Button::textWidth() const
{
    double width = frame().width();
    if (m_type == ButtonType::Switch || m_type == ButtonType::Radio)
        width -= kCheckboxBoxWidth;
    else if (m_bordered)
        width -= 2 * kPushButtonPadding;
    if (m_image && m_imagePosition != ImagePosition::NoImage && m_imagePosition != ImagePosition::ImageAbove
        && m_imagePosition != ImagePosition::ImageBelow && m_imagePosition != ImagePosition::ImageOverlaps)
        width -= m_image->size().width + kImageSpacing;
    return std::max(0.0, width);
}

std::string Button::kindName() const
{
    if (m_type == ButtonType::Switch)
        return "Checkbox";
    if (m_type == ButtonType::Radio)
        return "RadioButton";
    return "Button";
}

void Button::describeProperties(std::vector<std::string>& parts) const
{
    if (!title().empty())
        parts.push_back(quotedForDescription(title()));
    if (m_image && m_imagePosition != ImagePosition::NoImage)
        parts.push_back("image=" + m_image->name());
    if (m_type == ButtonType::Switch || m_type == ButtonType::Radio || togglesState())
        parts.push_back("state=" + stateDescription(m_state));
    Control::describeProperties(parts);
}

}
