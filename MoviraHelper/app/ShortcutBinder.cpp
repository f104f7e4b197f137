#include "MoviraHelper/app/ShortcutBinder.h"

#include "kit/foundation/UserDefaults.h"

namespace {

std::shared_ptr<ShortcutBinder>& sharedSlot()
{
    static std::shared_ptr<ShortcutBinder> binder = ShortcutBinder::create();
    return binder;
}

}

std::shared_ptr<ShortcutBinder> const& ShortcutBinder::shared()
{
    return sharedSlot();
}

std::shared_ptr<ShortcutBinder> ShortcutBinder::create()
{
    return std::make_shared<ShortcutBinder>();
}

void ShortcutBinder::resetSharedForTesting()
{
    sharedSlot() = create();
}

void ShortcutBinder::bindShortcutWithDefaultsKey(std::string const& defaultsKey, Action action)
{
    m_bindings[defaultsKey] = std::move(action);
}

void ShortcutBinder::breakBindingWithDefaultsKey(std::string const& defaultsKey)
{
    m_bindings.erase(defaultsKey);
}

std::vector<std::string> ShortcutBinder::boundDefaultsKeys() const
{
    std::vector<std::string> keys;
    for (auto const& [key, action] : m_bindings)
        keys.push_back(key);
    return keys;
}

std::optional<KeyboardShortcut> ShortcutBinder::shortcutForDefaultsKey(std::string const& defaultsKey) const
{
    auto stored = kit::UserDefaults::standard()->object(defaultsKey);
    if (m_transformer)
        return m_transformer->transformedValue(stored);
    return KeyboardShortcut::fromValue(stored);
}

bool ShortcutBinder::handleShortcut(std::uint16_t keyCode, kit::ModifierFlags modifiers)
{
    auto wanted = modifiers & kit::kKeyEquivalentModifierMask;
    for (auto const& [key, action] : m_bindings) {
        auto shortcut = shortcutForDefaultsKey(key);
        if (!shortcut || shortcut->keyCode != keyCode || shortcut->keyEquivalentModifierMask() != wanted)
            continue;
        // The action may rebind; run a copy.
        auto run = action;
        if (run)
            run();
        return true;
    }
    return false;
}
