#pragma once

#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Color.h"
#include "kit/ui/Event.h"
#include "kit/ui/Control.h"

namespace kit {

class TextField;

// How an edit ended, with the platform's raw values.
enum class TextMovement : long { Other = 0, Return = 0x10, Tab = 0x11, Backtab = 0x12, Cancel = 0x17 };

// What a text field tells its delegate about the user's editing (all optional).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void controlTextDidBeginEditing(TextField&) { }
    virtual void controlTextDidChange(TextField&) { }
    virtual void controlTextDidEndEditing(TextField&, TextMovement) { }
    // A click on a link of the text: true when the delegate opened it itself.
    virtual bool textFieldClickedOnLink(TextField&, std::string const& /*link*/) { return false; }
};

// A field of text: editable for input, or a plain label (see Label). The user's editing is
// driven by enterText (replaces the whole text, as typing over a selection does) and
// endEditing; the delegate and the platform's control-text notifications (with "NSTextMovement"
// in the user info on end) hear of each step. Return sends the action, as does any end of
// editing when sendsActionOnEndEditing is set.
class TextField : public Control {
public:
    static constexpr auto kTextDidBeginEditingNotification = "NSControlTextDidBeginEditingNotification";
    static constexpr auto kTextDidChangeNotification = "NSControlTextDidChangeNotification";
    static constexpr auto kTextDidEndEditingNotification = "NSControlTextDidEndEditingNotification";

    static std::shared_ptr<TextField> make(std::string text = {});
    explicit TextField(std::string text = {});

    std::string const& placeholderString() const { return m_placeholder; }
    void setPlaceholderString(std::string placeholder) { m_placeholder = std::move(placeholder); }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool isBezeled() const { return m_bezeled; }
    void setBezeled(bool bezeled);
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered) { m_bordered = bordered; }
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws) { m_drawsBackground = draws; }
    std::optional<Color> const& textColor() const { return m_textColor; }
    void setTextColor(std::optional<Color> color) { m_textColor = std::move(color); }
    bool sendsActionOnEndEditing() const { return m_sendsActionOnEndEditing; }
    void setSendsActionOnEndEditing(bool sends) { m_sendsActionOnEndEditing = sends; }
    long maximumNumberOfLines() const { return m_maximumNumberOfLines; }
    void setMaximumNumberOfLines(long lines) { m_maximumNumberOfLines = lines; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }

    // The text as a property that announces each change the user makes (typing, clearing a
    // search); Return and the end of editing are controlEvent()'s.
    rx::ControlProperty<std::string> textProperty();

    // The user's side.
    bool isEditing() const { return m_editing; }
    void beginEditing();
    void enterText(std::string text);
    void endEditing(TextMovement movement = TextMovement::Return);

    // Rich text: setting it sets the plain text too; plain text set later drops it. A click on
    // a link of it hands the link to the delegate, or else opens it with the workspace.
    std::optional<AttributedString> const& attributedStringValue() const { return m_attributedStringValue; }
    void setAttributedStringValue(AttributedString value);
    void setStringValue(std::string value) override;
    // The byte of the text under a point of the view (lines from the top, as laid out in the
    // fonts of the runs), or none.
    std::optional<std::size_t> characterIndexAtPoint(Point point) const;
    // A click off the links goes on to the next responder.
    void mouseDown(Event const& event) override;

    bool acceptsFirstResponder() const override { return isEnabled() && (m_editable || m_selectable); }
    Size intrinsicContentSize() const override;

    // Background and bezel as set, then the text (rich or plain; the placeholder when empty)
    // set in the field's font, colour, alignment and line-break mode.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "TextField"; }
    void describeProperties(std::vector<std::string>& parts) const override;

protected:
    double textWidth() const override;
    // Opens a clicked link the delegate left alone: by default through the workspace.
    virtual void openClickedLink(std::string const& link);
    // What typing did to the text, after the delegate heard of the change; a search field
    // sends its action from here.
    virtual void textDidChangeByUser() { }

    // The rectangle the text is drawn in.
    virtual Rect textRect() const;
    void drawText(Rect rect);
    // The rich text with the field's font and colour where its runs have none.
    AttributedString withDefaultAttributes(AttributedString text) const;

private:
    void post(char const* name, Value userInfo = {});

    std::string m_placeholder;
    bool m_editable = true;
    bool m_selectable = true;
    bool m_bezeled = true;
    bool m_bordered = false;
    bool m_drawsBackground = true;
    std::optional<Color> m_textColor;
    bool m_sendsActionOnEndEditing = false;
    long m_maximumNumberOfLines = 1;
    std::weak_ptr<TextFieldDelegate> m_delegate;
    bool m_editing = false;
    std::optional<AttributedString> m_attributedStringValue;
};

}
