#include "frameworks/MoviraUI/FakeShortcutTransformer.h"

std::shared_ptr<FakeShortcutTransformer> const& FakeShortcutTransformer::sharedInstance()
{
    static std::shared_ptr<FakeShortcutTransformer> const instance = std::make_shared<FakeShortcutTransformer>();
    return instance;
}

std::optional<KeyboardShortcut> FakeShortcutTransformer::transformedValue(kit::Value const& storedValue) const
{
    return KeyboardShortcut::fromValue(storedValue);
}

kit::Value FakeShortcutTransformer::reverseTransformedValue(std::optional<KeyboardShortcut> const& shortcut) const
{
    return shortcut ? shortcut->toValue() : kit::Value();
}
