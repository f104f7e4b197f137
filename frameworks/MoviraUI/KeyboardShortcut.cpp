#include "frameworks/MoviraUI/KeyboardShortcut.h"

#include <cctype>
#include <limits>

std::optional<KeyboardShortcut> KeyboardShortcut::fromValue(kit::Value const& value)
{
    if (!value.is(kit::Value::Type::Dictionary))
        return std::nullopt;
    auto keyCode = value[kKeyCodeKey].asInteger();
    auto flags = value[kModifierFlagsKey].asInteger();
    if (!keyCode || *keyCode < 0 || *keyCode > std::numeric_limits<std::uint16_t>::max())
        return std::nullopt;
    if (flags && *flags < 0)
        return std::nullopt;
    KeyboardShortcut shortcut;
    shortcut.keyCode = static_cast<std::uint16_t>(*keyCode);
    shortcut.modifierFlags = static_cast<kit::ModifierFlags>(flags.value_or(0)) & kit::ModifierFlags::DeviceIndependentFlagsMask;
    if (auto characters = value[kCharactersKey].asText(); characters && !characters->empty())
        shortcut.characters = *characters;
    return shortcut;
}

kit::Value KeyboardShortcut::toValue() const
{
    kit::Value::Dictionary dictionary {
        { kKeyCodeKey, static_cast<long long>(keyCode) },
        { kModifierFlagsKey, static_cast<long long>(modifierFlags) },
    };
    if (characters)
        dictionary[kCharactersKey] = *characters;
    return dictionary;
}

std::optional<std::string> KeyboardShortcut::keyCodeStringForKeyEquivalent() const
{
    if (!characters || characters->empty())
        return std::nullopt;
    std::string key = *characters;
    for (auto& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

KeyboardShortcut KeyboardShortcut::withModifiers(kit::ModifierFlags flags) const
{
    KeyboardShortcut copy = *this;
    copy.modifierFlags = flags;
    return copy;
}

std::string KeyboardShortcut::displayText() const
{
    auto key = keyCodeStringForKeyEquivalent();
    return key ? kit::keyEquivalentDisplayText(*key, keyEquivalentModifierMask()) : std::string();
}
