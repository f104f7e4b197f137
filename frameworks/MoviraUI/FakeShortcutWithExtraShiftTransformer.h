#pragma once

#include <memory>

#include "frameworks/MoviraUI/FakeShortcutTransformer.h"

// The start-task shortcut with Shift added: the tracker binds it to editing the running or
// latest time entry. A stored shortcut that already holds Shift gives itself, the same keys as
// the start-task shortcut; the reverse takes Shift away again.
class FakeShortcutWithExtraShiftTransformer final : public FakeShortcutTransformer {
public:
    static std::shared_ptr<FakeShortcutWithExtraShiftTransformer> const& sharedInstance();

    std::optional<KeyboardShortcut> transformedValue(kit::Value const& storedValue) const override;
    kit::Value reverseTransformedValue(std::optional<KeyboardShortcut> const& shortcut) const override;
};
