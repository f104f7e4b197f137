#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraUI/FakeShortcutTransformer.h"
#include "frameworks/MoviraUI/KeyboardShortcut.h"

// Binds global keyboard shortcuts stored in the tracker's settings to actions. The binder keeps
// one action per settings key and reads the stored shortcut afresh whenever a key press is
// offered to it, so a shortcut changed by the main program's preferences counts at once. The
// stored value goes through the binder's value transformer before it is compared, which is how
// a second binder answers the same setting with Shift added. Nothing here grabs keys from the
// desktop: whoever sees a global key press (a desktop backend, a test) hands it to
// handleShortcut. Main thread.
class ShortcutBinder {
public:
    using Action = std::function<void()>;

    // The binder of the process (the one the start-task shortcut is bound on).
    static std::shared_ptr<ShortcutBinder> const& shared();
    static std::shared_ptr<ShortcutBinder> create();
    // Forgets the shared binder's bindings and transformer.
    static void resetSharedForTesting();

    // The value transformer applied to every stored value; none reads the value as stored.
    std::shared_ptr<FakeShortcutTransformer const> const& valueTransformer() const { return m_transformer; }
    void setValueTransformer(std::shared_ptr<FakeShortcutTransformer const> transformer) { m_transformer = std::move(transformer); }

    // Binding a key again replaces its earlier action.
    void bindShortcutWithDefaultsKey(std::string const& defaultsKey, Action action);
    void breakBindingWithDefaultsKey(std::string const& defaultsKey);
    bool isBound(std::string const& defaultsKey) const { return m_bindings.contains(defaultsKey); }
    std::vector<std::string> boundDefaultsKeys() const;

    // The shortcut a key listens for now: the standard defaults' value under the key, through the
    // transformer; none when nothing (valid) is stored.
    std::optional<KeyboardShortcut> shortcutForDefaultsKey(std::string const& defaultsKey) const;

    // A global key press: runs the action of the first bound key (in key order) whose shortcut
    // has this key code and these modifiers; true when one ran.
    bool handleShortcut(std::uint16_t keyCode, kit::ModifierFlags modifiers);

private:
    std::shared_ptr<FakeShortcutTransformer const> m_transformer;
    std::map<std::string, Action> m_bindings;
};
