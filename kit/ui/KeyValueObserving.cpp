#include "kit/ui/KeyValueObserving.h"

#include <cmath>
#include <cstdio>

#include "kit/ui/Button.h"
#include "kit/ui/Control.h"
#include "kit/ui/Describe.h"

namespace kit {

namespace {

void applyValue(Control& control, std::any const& value)
{
    auto* button = dynamic_cast<Button*>(&control);
    if (auto const* text = std::any_cast<std::string>(&value)) {
        control.setStringValue(*text);
    } else if (auto const* flag = std::any_cast<bool>(&value)) {
        if (button)
            button->setState(*flag ? ControlStateValue::On : ControlStateValue::Off);
        else
            control.setStringValue(*flag ? "1" : "0");
    } else if (auto const* integer = std::any_cast<long long>(&value)) {
        control.setStringValue(std::to_string(*integer));
    } else if (auto const* integer = std::any_cast<long>(&value)) {
        control.setStringValue(std::to_string(*integer));
    } else if (auto const* integer = std::any_cast<int>(&value)) {
        control.setStringValue(std::to_string(*integer));
    } else if (auto const* real = std::any_cast<double>(&value)) {
        control.setStringValue(numberForDescription(*real));
    }
}

// The control's value in the type the key holds now.
std::any readValue(Control& control, std::any const& current)
{
    auto* button = dynamic_cast<Button*>(&control);
    if (current.type() == typeid(bool))
        return button ? button->state() == ControlStateValue::On : control.integerValue() != 0;
    if (current.type() == typeid(long long))
        return static_cast<long long>(control.integerValue());
    if (current.type() == typeid(long))
        return static_cast<long>(control.integerValue());
    if (current.type() == typeid(int))
        return static_cast<int>(control.integerValue());
    if (current.type() == typeid(double))
        return control.doubleValue();
    return control.stringValue();
}

bool asBool(std::any const& value)
{
    if (auto const* flag = std::any_cast<bool>(&value))
        return *flag;
    return false;
}

}

rx::Observable<Value> observeDefaultsKey(std::shared_ptr<UserDefaults> const& defaults, std::string key, bool initial)
{
    return rx::Observable<Value>::create([defaults, key, initial](rx::Observer<Value> const& observer) {
        auto observation = defaults->observe(key, [observer](Value const& value) { observer.onNext(value); });
        if (initial)
            observer.onNext(defaults->object(key));
        return observation;
    });
}

rx::Disposable bind(std::shared_ptr<Control> const& control, BindingName binding, std::shared_ptr<Object> const& object, std::string key)
{
    std::weak_ptr<Control> weakControl = control;
    std::weak_ptr<Object> weakObject = object;
    auto toControl = object->observeValueForKey(key, KeyValueObservingOptions::Initial | KeyValueObservingOptions::New,
        [weakControl, binding](KeyValueChange const& change) {
            auto control = weakControl.lock();
            if (!control)
                return;
            switch (binding) {
            case BindingName::Value:
                applyValue(*control, change.newValue);
                break;
            case BindingName::Enabled:
                control->setEnabled(asBool(change.newValue));
                break;
            case BindingName::Hidden:
                control->setHidden(asBool(change.newValue));
                break;
            }
        });
    if (binding != BindingName::Value)
        return toControl;
    auto toObject = control->observeValueForKey("objectValue", KeyValueObservingOptions::None,
        [weakControl, weakObject, key](KeyValueChange const&) {
            auto control = weakControl.lock();
            auto object = weakObject.lock();
            if (control && object)
                object->setValueForKey(key, readValue(*control, object->valueForKey(key)));
        });
    return rx::Disposable([toControl, toObject] {
        toControl.dispose();
        toObject.dispose();
    });
}

}
