#include "kit/ui/Button.h"

#include <algorithm>

#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/TextRenderer.h"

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
    setNeedsDisplay();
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

void Button::drawContent(Rect content, Color const& textColor)
{
    auto& context = drawing::currentContext();
    bool hasImage = m_image && m_imagePosition != ImagePosition::NoImage;
    bool hasTitle = !title().empty() && m_imagePosition != ImagePosition::ImageOnly;
    double alpha = isEnabled() ? 1.0 : 0.5;
    Rect textRect = content;
    if (hasImage) {
        Size size = m_image->size();
        Rect imageRect = drawing::centredRect(size, content);
        double step = size.width + (hasTitle ? kImageSpacing : 0);
        switch (m_imagePosition) {
        case ImagePosition::ImageLeft:
        case ImagePosition::ImageLeading:
            if (hasTitle) {
                double total = std::min(content.width(), step + font().widthOf(title()));
                imageRect.origin.x = content.minX() + (content.width() - total) / 2;
                textRect = { imageRect.minX() + step, content.minY(), content.maxX() - imageRect.minX() - step, content.height() };
            }
            break;
        case ImagePosition::ImageRight:
        case ImagePosition::ImageTrailing:
            if (hasTitle) {
                double total = std::min(content.width(), step + font().widthOf(title()));
                double start = content.minX() + (content.width() - total) / 2;
                imageRect.origin.x = start + total - size.width;
                textRect = { start, content.minY(), total - step, content.height() };
            }
            break;
        default:
            break;
        }
        drawing::drawImage(context, *m_image, imageRect, textColor, alpha);
    }
    if (!hasTitle)
        return;
    if (m_attributedTitle) {
        AttributedString text = *m_attributedTitle;
        text.modifyAttributesOfWholeString([&](TextAttributes& attributes) {
            if (!attributes.font)
                attributes.font = font();
            if (!attributes.foregroundColor)
                attributes.foregroundColor = textColor;
        });
        Size size = TextRenderer::sizeOf(text);
        Rect line { textRect.minX(), textRect.minY() + (textRect.height() - size.height) / 2, textRect.width(), size.height };
        context.drawAttributedString(text, line);
        return;
    }
    TextAlignment alignment = titleAlignment(m_type == ButtonType::Switch || m_type == ButtonType::Radio);
    drawing::drawTextLine(context, title(), font(), textColor, textRect, alignment, lineBreakMode());
}

TextAlignment Button::titleAlignment(bool leading) const
{
    if (alignment() != TextAlignment::Natural)
        return alignment();
    return leading ? TextAlignment::Left : TextAlignment::Center;
}

void Button::draw(Rect)
{
    auto& context = drawing::currentContext();
    Rect b = bounds();
    Color text = isEnabled() ? Color::controlTextColor() : Color::disabledControlTextColor();
    if (m_type == ButtonType::Switch || m_type == ButtonType::Radio) {
        double side = 14;
        Rect box { b.minX() + 1, b.minY() + (b.height() - side) / 2, side, side };
        bool on = m_state != ControlStateValue::Off;
        Color face = on ? Color::controlAccentColor() : drawing::controlFaceColor();
        double alpha = isEnabled() ? 1.0 : 0.5;
        context.save();
        if (alpha < 1)
            context.beginTransparencyLayer(alpha);
        drawing::drawBezel(context, box, m_type == ButtonType::Radio ? side / 2 : 3, face, drawing::controlBorderColor());
        if (m_type == ButtonType::Radio && on) {
            context.setFillColor(Color::whiteColor());
            context.fill(BezierPath::oval(drawing::centredRect({ 6, 6 }, box)));
        } else if (m_state == ControlStateValue::On) {
            drawing::drawCheckmark(context, box, Color::whiteColor());
        } else if (m_state == ControlStateValue::Mixed) {
            context.setFillColor(Color::whiteColor());
            context.fillRect(drawing::centredRect({ 8, 2 }, box));
        }
        if (alpha < 1)
            context.endTransparencyLayer();
        context.restore();
        drawContent({ b.minX() + kCheckboxBoxWidth, b.minY(), std::max(0.0, b.width() - kCheckboxBoxWidth), b.height() }, text);
        return;
    }
    bool chosen = togglesState() && m_state == ControlStateValue::On;
    bool isDefault = m_keyEquivalent == "\r" && isEnabled();
    if (m_bordered) {
        double height = std::min(b.height(), m_bezelStyle == BezelStyle::Rounded ? kPushButtonHeight : b.height());
        Rect face = drawing::centredRect({ b.width(), height }, b).insetBy(0.5, 0.5);
        double radius = 5;
        if (m_bezelStyle == BezelStyle::Circular || m_bezelStyle == BezelStyle::HelpButton || m_bezelStyle == BezelStyle::Recessed
            || m_bezelStyle == BezelStyle::Inline)
            radius = face.height() / 2;
        else if (m_bezelStyle == BezelStyle::RegularSquare || m_bezelStyle == BezelStyle::ShadowlessSquare || m_bezelStyle == BezelStyle::SmallSquare)
            radius = 2;
        Color fill = drawing::controlFaceColor();
        if (isDefault || chosen) {
            fill = Color::controlAccentColor();
            text = Color::whiteColor();
        }
        if (m_highlighted)
            fill = isDefault ? Color::selectedContentBackgroundColor() : drawing::pressedFaceColor();
        drawing::drawBezel(context, face, radius, fill, drawing::controlBorderColor());
        drawContent(b.insetBy(kPushButtonPadding / 2, 0), text);
        return;
    }
    if (m_highlighted || chosen) {
        context.setFillColor(drawing::pressedFaceColor().withAlphaComponent(0.6));
        context.fill(BezierPath::roundedRect(b, 4, 4));
    }
    drawContent(b, text);
}

}
