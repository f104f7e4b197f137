#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "kit/rx/ControlEvent.h"
#include "kit/rx/ControlProperty.h"
#include "kit/rx/PublishSubject.h"
#include "kit/rx/Unit.h"
#include "kit/ui/Font.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/UserInterfaceValidation.h"
#include "kit/ui/View.h"

namespace kit {

// A view the user acts on: it sends its action to its target (held weakly; none sends it
// along the responder chain) through the application. Its text is shown in its font, aligned
// and cut by its line-break mode to the width it has. Its actions, and in subclasses its
// value, are also streams (controlEvent(), and the subclasses' properties), so that a
// controller can bind a control without a target.
class Control : public View, public ValidatedUserInterfaceItem {
public:
    explicit Control(Rect frame = {});
    ~Control() override;

    std::shared_ptr<Object> target() const { return m_target.lock(); }
    void setTarget(std::weak_ptr<Object> target) { m_target = std::move(target); }
    Selector action() const override { return m_action; }
    void setAction(Selector action) { m_action = action; }
    long tag() const override { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled)
    {
        m_enabled = enabled;
        setNeedsDisplay();
    }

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

    // Sends `action` (by default the control's own) to `target` (by default its own). The
    // control's own action, sent as the user's, is also an element of controlEvent().
    bool sendAction();
    bool sendAction(Selector action, std::shared_ptr<Object> const& target);

    // One element each time the user's action goes out (a click, Return, a choice), once it
    // was sent, whether or not a responder answered it, and even without an action set.
    rx::ControlEvent<rx::Unit> controlEvent();

    // What a click does: for a plain control, send the action when enabled.
    virtual void performClick();

    void describeProperties(std::vector<std::string>& parts) const override;

protected:
    // The text shown and the width it may take (the frame less the control's padding).
    virtual std::string displayedText() const { return stringValue(); }
    virtual double textWidth() const { return frame().width(); }

    // A subclass calls these where the user changed its value, and where it sent another
    // action in place of its own (a pop-up's item).
    void valueDidChangeByUser();
    void actionDidGoOut();

    // A value of the subclass `Self` as a stream and a binder: read() gives the value at
    // subscription and after each valueDidChangeByUser(); write() sets it from a binding.
    template<typename T, typename Self>
    rx::ControlProperty<T> property(std::type_identity_t<std::function<T(Self const&)>> read,
        std::type_identity_t<std::function<void(Self&, T const&)>> write);

private:
    // Made when a stream is first asked for; ended when the control goes.
    struct Streams {
        rx::PublishSubject<rx::Unit> actions;
        rx::PublishSubject<rx::Unit> valueChanges;
    };
    Streams& streams();

    std::weak_ptr<Object> m_target;
    Selector m_action;
    long m_tag = 0;
    bool m_enabled = true;
    std::string m_stringValue;
    Font m_font = Font::systemFont();
    TextAlignment m_alignment = TextAlignment::Natural;
    LineBreakMode m_lineBreakMode = LineBreakMode::ByTruncatingTail;
    std::unique_ptr<Streams> m_streams;
};

template<typename T, typename Self>
rx::ControlProperty<T> Control::property(std::type_identity_t<std::function<T(Self const&)>> read,
    std::type_identity_t<std::function<void(Self&, T const&)>> write)
{
    std::weak_ptr<Self> weak = sharedAs<Self>();
    auto changes = streams().valueChanges.asObservable();
    auto values = rx::Observable<T>::create([weak, read, changes](rx::Observer<T> const& observer) {
        auto self = weak.lock();
        if (!self) {
            observer.onCompleted();
            return rx::Disposable();
        }
        observer.onNext(read(*self));
        self.reset();
        return changes.subscribe(rx::Observer<rx::Unit>(
            [weak, read, observer](rx::Unit) {
                if (auto self = weak.lock())
                    observer.onNext(read(*self));
            },
            {}, [observer] { observer.onCompleted(); }));
    });
    return rx::ControlProperty<T>(values, rx::Binder<T>(weak, std::move(write)));
}

// Quotes a text for describe(): "\"Title\"", with line breaks written as \n.
std::string quotedForDescription(std::string const& text);

}
