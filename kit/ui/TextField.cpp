#include "kit/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "kit/desktop/Workspace.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/TextFieldEditing.h"
#include "kit/ui/TableRowView.h"
#include "kit/ui/TextRenderer.h"
#include "kit/ui/Window.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"

namespace kit {

namespace {

constexpr double kBezelPadding = 3;

}

std::shared_ptr<TextField> TextField::make(std::string text)
{
    auto field = std::make_shared<TextField>(std::move(text));
    field->setFrameSize(field->intrinsicContentSize());
    return field;
}

TextField::TextField(std::string text)
{
    Control::setStringValue(std::move(text));
    installStandardEditActions(*this);
}

void TextField::setBezeled(bool bezeled)
{
    m_bezeled = bezeled;
    invalidateIntrinsicContentSize();
}

void TextField::post(char const* name, Value userInfo)
{
    NotificationCenter::defaultCenter().post(name, this, std::move(userInfo));
}

void TextField::beginEditing()
{
    if (m_editing || !m_editable || !isEnabled())
        return;
    if (auto window = this->window())
        window->makeFirstResponder(sharedAs<TextField>());
    m_editing = true;
    auto keep = sharedAs<TextField>();
    if (auto delegate = this->delegate())
        delegate->controlTextDidBeginEditing(*this);
    post(kTextDidBeginEditingNotification);
}

void TextField::enterText(std::string text)
{
    if (!m_editable || !isEnabled())
        return;
    beginEditing();
    auto keep = sharedAs<TextField>();
    setStringValue(std::move(text));
    if (auto delegate = this->delegate())
        delegate->controlTextDidChange(*this);
    post(kTextDidChangeNotification);
    valueDidChangeByUser();
    textDidChangeByUser();
}

void TextField::endEditing(TextMovement movement)
{
    if (!m_editing)
        return;
    auto keep = sharedAs<TextField>();
    m_editing = false;
    if (auto delegate = this->delegate())
        delegate->controlTextDidEndEditing(*this, movement);
    post(kTextDidEndEditingNotification, Value::Dictionary { { "NSTextMovement", static_cast<long long>(movement) } });
    if (movement == TextMovement::Return || (m_sendsActionOnEndEditing && movement != TextMovement::Cancel))
        sendAction();
}

rx::ControlProperty<std::string> TextField::textProperty()
{
    return property<std::string, TextField>(
        &TextField::stringValue, [](TextField& field, std::string const& text) { field.setStringValue(text); });
}

AttributedString TextField::withDefaultAttributes(AttributedString text) const
{
    text.modifyAttributesOfWholeString([this](TextAttributes& attributes) {
        if (!attributes.font)
            attributes.font = font();
        if (!attributes.foregroundColor)
            attributes.foregroundColor = m_textColor;
    });
    return text;
}

Size TextField::intrinsicContentSize() const
{
    double padding = m_bezeled ? 2 * kBezelPadding : 0;
    auto const& shown = stringValue().empty() ? m_placeholder : stringValue();
    double textWidth = font().widthOf(shown);
    if (m_attributedStringValue && !stringValue().empty())
        textWidth = TextRenderer::sizeOf(withDefaultAttributes(*m_attributedStringValue)).width;
    double width = m_editable ? kNoIntrinsicMetric : std::ceil(textWidth) + padding;
    return { width, font().lineHeight() + padding };
}

double TextField::textWidth() const
{
    return std::max(0.0, frame().width() - (m_bezeled ? 2 * kBezelPadding : 0));
}

void TextField::setAttributedStringValue(AttributedString value)
{
    Control::setStringValue(value.string());
    m_attributedStringValue = std::move(value);
}

void TextField::setStringValue(std::string value)
{
    m_attributedStringValue.reset();
    Control::setStringValue(std::move(value));
}

std::optional<std::size_t> TextField::characterIndexAtPoint(Point point) const
{
    std::string const text = stringValue();
    double padding = m_bezeled ? kBezelPadding : 0;
    double lineHeight = font().lineHeight();
    double fromTop = frame().height() - padding - point.y;
    if (fromTop < 0 || lineHeight <= 0 || point.x < padding)
        return std::nullopt;
    auto wantedLine = static_cast<std::size_t>(fromTop / lineHeight);
    auto fontAt = [&](std::size_t index) {
        auto attributes = m_attributedStringValue ? m_attributedStringValue->attributesAt(index) : std::nullopt;
        return attributes && attributes->font ? *attributes->font : font();
    };
    std::size_t lineStart = 0;
    for (std::size_t line = 0; line < wantedLine; ++line) {
        auto end = text.find('\n', lineStart);
        if (end == std::string::npos)
            return std::nullopt;
        lineStart = end + 1;
    }
    auto lineEnd = std::min(text.find('\n', lineStart), text.size());
    double lineWidth = 0;
    for (std::size_t i = lineStart; i < lineEnd; i += codePoints(text.substr(i, 4)).front().size())
        lineWidth += fontAt(i).widthOf(codePoints(text.substr(i, 4)).front());
    double x = padding;
    if (alignment() == TextAlignment::Center)
        x += std::max(0.0, (textWidth() - lineWidth) / 2);
    else if (alignment() == TextAlignment::Right)
        x += std::max(0.0, textWidth() - lineWidth);
    for (std::size_t i = lineStart; i < lineEnd;) {
        auto character = codePoints(text.substr(i, 4)).front();
        double advance = fontAt(i).widthOf(character);
        if (point.x >= x && point.x < x + advance)
            return i;
        x += advance;
        i += character.size();
    }
    return std::nullopt;
}

void TextField::mouseDown(Event const& event)
{
    std::optional<TextAttributes> attributes;
    if (m_attributedStringValue && isEnabled()) {
        auto index = characterIndexAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
        attributes = index ? m_attributedStringValue->attributesAt(*index) : std::nullopt;
    }
    if (!attributes || !attributes->link) {
        Control::mouseDown(event);
        return;
    }
    auto link = *attributes->link;
    auto keep = sharedAs<TextField>();
    if (auto delegate = this->delegate(); delegate && delegate->textFieldClickedOnLink(*this, link))
        return;
    openClickedLink(link);
}

void TextField::openClickedLink(std::string const& link)
{
    if (auto opened = Workspace::shared().openURL(link); !opened)
        logWarning("Cannot open the link {}: {}", link, opened.error().message);
}

void TextField::describeProperties(std::vector<std::string>& parts) const
{
    parts.push_back(quotedForDescription(stringValue()));
    if (!m_placeholder.empty())
        parts.push_back("placeholder=" + quotedForDescription(m_placeholder));
    if (m_editing)
        parts.push_back("editing");
    Control::describeProperties(parts);
}


Rect TextField::textRect() const
{
    double padding = m_bezeled ? kBezelPadding : 0;
    Rect b = bounds();
    return { b.minX() + padding, b.minY() + padding, std::max(0.0, b.width() - 2 * padding), std::max(0.0, b.height() - 2 * padding) };
}

namespace {

// Text on a row's emphasized selection is drawn light, as the platform does for cells.
bool sitsOnEmphasizedSelection(View const& view)
{
    for (auto ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        if (auto row = std::dynamic_pointer_cast<TableRowView>(ancestor))
            return row->showsEmphasizedSelection();
    }
    return false;
}

}

void TextField::drawText(Rect rect)
{
    auto& context = drawing::currentContext();
    Color color = !isEnabled() ? Color::disabledControlTextColor() : m_textColor.value_or(Color::controlTextColor());
    bool onSelection = sitsOnEmphasizedSelection(*this);
    if (onSelection && isEnabled())
        color = Color::whiteColor();
    std::string const& plain = stringValue();
    AttributedString text;
    if (!plain.empty() && m_attributedStringValue) {
        text = withDefaultAttributes(*m_attributedStringValue);
        if (onSelection) {
            text.modifyAttributesOfWholeString([](TextAttributes& attributes) { attributes.foregroundColor = Color::whiteColor(); });
        }
    } else {
        bool placeholder = plain.empty();
        if (placeholder && m_placeholder.empty())
            return;
        TextAttributes attributes;
        attributes.font = font();
        attributes.foregroundColor = placeholder ? Color::placeholderTextColor() : color;
        text = AttributedString(placeholder ? m_placeholder : plain, attributes);
    }
    LineBreakMode mode = lineBreakMode();
    TextAlignment alignment = this->alignment();
    text.modifyAttributesOfWholeString([&](TextAttributes& attributes) {
        ParagraphStyle style = attributes.paragraphStyle.value_or(ParagraphStyle {});
        style.lineBreakMode = mode;
        if (alignment != TextAlignment::Natural)
            style.alignment = alignment;
        attributes.paragraphStyle = style;
    });
    context.save();
    context.clipToRect(rect);
    context.drawAttributedString(text, rect);
    context.restore();
}

void TextField::draw(Rect)
{
    auto& context = drawing::currentContext();
    Rect b = bounds();
    if (m_drawsBackground && (m_bezeled || m_bordered)) {
        context.setFillColor(Color::textBackgroundColor());
        context.fillRect(b);
    }
    if (m_bezeled || m_bordered) {
        context.setStrokeColor(m_editing ? Color::controlAccentColor() : drawing::controlBorderColor());
        context.setLineWidth(m_editing ? 2 : 1);
        context.strokeRect(b.insetBy(m_editing ? 1 : 0.5, m_editing ? 1 : 0.5));
    }
    drawText(textRect());
}
}
