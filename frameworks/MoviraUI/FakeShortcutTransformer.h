#pragma once

#include <memory>
#include <optional>

#include "frameworks/MoviraUI/KeyboardShortcut.h"
#include "kit/foundation/Value.h"

// Turns the start-task shortcut as the settings store it into the shortcut a global shortcut
// binder listens for, and back. The recorder and the binder never share an object: the
// settings hold a plain dictionary, so that both programs (and a settings file edited by
// hand) read the same value. A value that is no shortcut binds nothing.
class FakeShortcutTransformer {
public:
    static std::shared_ptr<FakeShortcutTransformer> const& sharedInstance();

    virtual ~FakeShortcutTransformer() = default;
    virtual std::optional<KeyboardShortcut> transformedValue(kit::Value const& storedValue) const;
    virtual kit::Value reverseTransformedValue(std::optional<KeyboardShortcut> const& shortcut) const;
};
