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

Control::~Control()
{
    if (!m_streams)
        return;
    m_streams->actions.onCompleted();
    m_streams->valueChanges.onCompleted();
}

Control::Streams& Control::streams()
{
    if (!m_streams)
        m_streams = std::make_unique<Streams>();
    return *m_streams;
}

rx::ControlEvent<rx::Unit> Control::controlEvent()
{
    return rx::ControlEvent<rx::Unit>(streams().actions.asObservable());
}

void Control::valueDidChangeByUser()
{
    if (m_streams)
        m_streams->valueChanges.onNext(rx::unit);
}

void Control::actionDidGoOut()
{
    if (m_streams)
        m_streams->actions.onNext(rx::unit);
}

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
    auto keep = shared_from_this();
    bool sent = sendAction(m_action, target());
    actionDidGoOut();
    return sent;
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
