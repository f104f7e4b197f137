#pragma once

#include <memory>
#include <string>

#include "kit/ui/Font.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/UserInterfaceValidation.h"
#include "kit/ui/View.h"

namespace kit {

// A view the user acts on: it sends its action to its target (held weakly; none sends it
// along the responder chain) through the application. Its text is shown in its font, aligned
// and cut by its line-break mode to the width it has.
class Control : public View, public ValidatedUserInterfaceItem {
public:
    explicit Control(Rect frame = {});

    std::shared_ptr<Object> target() const { return m_target.lock(); }
    void setTarget(std::weak_ptr<Object> target) { m_target = std::move(target); }
    Selector action() const override { return m_action; }
    void setAction(Selector action) { m_action = action; }
    long tag() const override { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    virtual std::string stringValue() const { return m_stringValue; }
    virtual void setStringValue(std::string value);
    long long integerValue() const;
    double doubleValue() const;

    Font const& font() const { return m_font; }
    void setFont(Font font);
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment alignment) { m_alignment = alignment; }
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode) { m_lineBreakMode = mode; }

    // The text as shown in the control's current width.
    std::string displayedStringValue() const;

    // Sends `action` (by default the control's own) to `target` (by default its own).
    bool sendAction();
    bool sendAction(Selector action, std::shared_ptr<Object> const& target);

    // What a click does: for a plain control, send the action when enabled.
    virtual void performClick();

    void describeProperties(std::vector<std::string>& parts) const override;

protected:
    // The text shown and the width it may take (the frame less the control's padding).
    virtual std::string displayedText() const { return stringValue(); }
    virtual double textWidth() const { return frame().width(); }

private:
    std::weak_ptr<Object> m_target;
    Selector m_action;
    long m_tag = 0;
    bool m_enabled = true;
    std::string m_stringValue;
    Font m_font = Font::systemFont();
    TextAlignment m_alignment = TextAlignment::Natural;
    LineBreakMode m_lineBreakMode = LineBreakMode::ByTruncatingTail;
};

// Quotes a text for describe(): "\"Title\"", with line breaks written as \n.
std::string quotedForDescription(std::string const& text);

}
