#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "kit/ui/AttributedString.h"
#include "kit/ui/ControlStateValue.h"
#include "kit/ui/Event.h"
#include "kit/ui/Image.h"
#include "kit/ui/Object.h"
#include "kit/ui/UserInterfaceValidation.h"

namespace kit {

class Menu;

// One entry of a menu: title, action with an optional weak target (none: the responder
// chain), tag, state, enabled and hidden flags, key equivalent with its modifiers, a
// represented object, a submenu it owns, or a separator. An alternate item stands in for the
// item before it while its modifier keys are held.
class MenuItem : public Object, public ValidatedUserInterfaceItem {
public:
    static std::shared_ptr<MenuItem> make(std::string title, Selector action = {}, std::string keyEquivalent = {});
    static std::shared_ptr<MenuItem> separator();

    MenuItem(std::string title, Selector action, std::string keyEquivalent);
    ~MenuItem() override;

    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    std::optional<AttributedString> const& attributedTitle() const { return m_attributedTitle; }
    void setAttributedTitle(std::optional<AttributedString> title) { m_attributedTitle = std::move(title); }

    Selector action() const override { return m_action; }
    void setAction(Selector action) { m_action = action; }
    std::shared_ptr<Object> target() const { return m_target.lock(); }
    void setTarget(std::weak_ptr<Object> target) { m_target = std::move(target); }
    long tag() const override { return m_tag; }
    void setTag(long tag) { m_tag = tag; }

    ControlStateValue state() const { return m_state; }
    void setState(ControlStateValue state) { m_state = state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    // Hidden itself or inside a submenu whose item is hidden.
    bool isHiddenOrHasHiddenAncestor() const;

    // The key equivalent; an upper-case letter implies Shift. The mask defaults to Command.
    std::string const& keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(std::string key) { m_keyEquivalent = std::move(key); }
    ModifierFlags keyEquivalentModifierMask() const { return m_keyEquivalentModifierMask; }
    void setKeyEquivalentModifierMask(ModifierFlags mask) { m_keyEquivalentModifierMask = mask; }
    bool allowsKeyEquivalentWhenHidden() const { return m_allowsKeyEquivalentWhenHidden; }
    void setAllowsKeyEquivalentWhenHidden(bool allows) { m_allowsKeyEquivalentWhenHidden = allows; }
    // Whether a key press with these characters and modifiers triggers the item.
    bool matchesKeyEquivalent(Event const& event) const;

    bool isAlternate() const { return m_alternate; }
    void setAlternate(bool alternate) { m_alternate = alternate; }

    std::any const& representedObject() const { return m_representedObject; }
    void setRepresentedObject(std::any object) { m_representedObject = std::move(object); }
    std::optional<Image> const& image() const { return m_image; }
    void setImage(std::optional<Image> image) { m_image = std::move(image); }
    std::string const& toolTip() const { return m_toolTip; }
    void setToolTip(std::string toolTip) { m_toolTip = std::move(toolTip); }
    long indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(long level) { m_indentationLevel = level; }

    std::shared_ptr<Menu> const& submenu() const { return m_submenu; }
    void setSubmenu(std::shared_ptr<Menu> submenu);
    bool hasSubmenu() const { return m_submenu != nullptr; }

    bool isSeparatorItem() const { return m_separator; }
    // The menu the item is in.
    std::shared_ptr<Menu> menu() const { return m_menu.lock(); }

private:
    friend class Menu;

    std::string m_title;
    std::optional<AttributedString> m_attributedTitle;
    Selector m_action;
    std::weak_ptr<Object> m_target;
    long m_tag = 0;
    ControlStateValue m_state = ControlStateValue::Off;
    bool m_enabled = true;
    bool m_hidden = false;
    std::string m_keyEquivalent;
    ModifierFlags m_keyEquivalentModifierMask = ModifierFlags::Command;
    bool m_allowsKeyEquivalentWhenHidden = false;
    bool m_alternate = false;
    std::any m_representedObject;
    std::optional<Image> m_image;
    std::string m_toolTip;
    long m_indentationLevel = 0;
    std::shared_ptr<Menu> m_submenu;
    bool m_separator = false;
    std::weak_ptr<Menu> m_menu;
};

}
