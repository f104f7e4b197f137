#include "kit/ui/Control.h"

#include <cstdlib>

#include "kit/ui/Application.h"

namespace kit {

std::string quotedForDescription(std::string const& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\n')
            quoted += "\\n";
        else if (c == '"')
            quoted += "\\\"";
        else
            quoted += c;
    }
    return quoted + "\"";
}

Control::Control(Rect frame) : View(frame) { }

void Control::setStringValue(std::string value)
{
    m_stringValue = std::move(value);
    invalidateIntrinsicContentSize();
}

long long Control::integerValue() const
{
    return std::strtoll(stringValue().c_str(), nullptr, 10);
}

double Control::doubleValue() const
{
    return std::strtod(stringValue().c_str(), nullptr);
}

void Control::setFont(Font font)
{
    m_font = std::move(font);
    invalidateIntrinsicContentSize();
}

std::string Control::displayedStringValue() const
{
    return truncatedText(displayedText(), m_font, textWidth(), m_lineBreakMode);
}

bool Control::sendAction()
{
    return sendAction(m_action, target());
}

bool Control::sendAction(Selector action, std::shared_ptr<Object> const& target)
{
    // Bindings hear the user's change of value here.
    didChangeValueForKey("objectValue");
    if (action.isNull())
        return false;
    return Application::shared()->sendAction(action, target, shared_from_this());
}

void Control::performClick()
{
    if (!m_enabled)
        return;
    sendAction();
}

void Control::describeProperties(std::vector<std::string>& parts) const
{
    if (!m_enabled)
        parts.push_back("disabled");
}

}
