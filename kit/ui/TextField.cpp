#include "kit/ui/TextField.h"

#include <algorithm>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/TextFieldEditing.h"
#include "kit/ui/Window.h"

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

Size TextField::intrinsicContentSize() const
{
    double padding = m_bezeled ? 2 * kBezelPadding : 0;
    auto const& shown = stringValue().empty() ? m_placeholder : stringValue();
    double width = m_editable ? kNoIntrinsicMetric : font().widthOf(shown) + padding;
    return { width, font().lineHeight() + padding };
}

double TextField::textWidth() const
{
    return std::max(0.0, frame().width() - (m_bezeled ? 2 * kBezelPadding : 0));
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

}
