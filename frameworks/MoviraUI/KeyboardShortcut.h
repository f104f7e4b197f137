#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/Event.h"

// A global keyboard shortcut as the shortcut recorder stores it in the settings: the key's
// code, the characters the key gives without modifiers (kept so that menus can show the key
// without a keyboard layout at hand) and the modifier keys. Stored as a dictionary
// {"keyCode": integer, "modifierFlags": integer, "characters": text}.
struct KeyboardShortcut {
    static constexpr auto kKeyCodeKey = "keyCode";
    static constexpr auto kModifierFlagsKey = "modifierFlags";
    static constexpr auto kCharactersKey = "characters";

    std::uint16_t keyCode = 0;
    std::optional<std::string> characters {};
    kit::ModifierFlags modifierFlags = kit::ModifierFlags::None;

    // None for a value that is no such dictionary or whose key code is out of range.
    static std::optional<KeyboardShortcut> fromValue(kit::Value const& value);
    kit::Value toValue() const;

    // The key as a menu's key equivalent (lower case); none when the shortcut has no characters.
    std::optional<std::string> keyCodeStringForKeyEquivalent() const;
    // Only the modifiers a key equivalent compares.
    kit::ModifierFlags keyEquivalentModifierMask() const { return modifierFlags & kit::kKeyEquivalentModifierMask; }
    KeyboardShortcut withModifiers(kit::ModifierFlags flags) const;
    // "⌃⌥T": for menus and logs; empty without characters.
    std::string displayText() const;

    bool operator==(KeyboardShortcut const&) const = default;
};
