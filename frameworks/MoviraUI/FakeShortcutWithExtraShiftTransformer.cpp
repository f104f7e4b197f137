#include "frameworks/MoviraUI/FakeShortcutWithExtraShiftTransformer.h"

std::shared_ptr<FakeShortcutWithExtraShiftTransformer> const& FakeShortcutWithExtraShiftTransformer::sharedInstance()
{
    static std::shared_ptr<FakeShortcutWithExtraShiftTransformer> const instance
        = std::make_shared<FakeShortcutWithExtraShiftTransformer>();
    return instance;
}

std::optional<KeyboardShortcut> FakeShortcutWithExtraShiftTransformer::transformedValue(kit::Value const& storedValue) const
{
    auto shortcut = FakeShortcutTransformer::transformedValue(storedValue);
    if (!shortcut)
        return std::nullopt;
    return shortcut->withModifiers(shortcut->modifierFlags | kit::ModifierFlags::Shift);
}

kit::Value FakeShortcutWithExtraShiftTransformer::reverseTransformedValue(std::optional<KeyboardShortcut> const& shortcut) const
{
    if (!shortcut)
        return {};
    auto withoutShift = shortcut->withModifiers(shortcut->modifierFlags & ~kit::ModifierFlags::Shift);
    return FakeShortcutTransformer::reverseTransformedValue(withoutShift);
}
