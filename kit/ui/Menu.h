#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Result.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/Event.h"
#include "kit/ui/Object.h"

namespace kit {

class Image;
class Menu;
class MenuItem;
class View;

// What a menu tells its delegate as it opens and closes (all optional).
class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    virtual void menuNeedsUpdate(Menu&) { }
    virtual void menuWillOpen(Menu&) { }
    virtual void menuDidClose(Menu&) { }
};

// A menu: its items (owned), its delegate (weak) and the validation of its items.
//
// Opening a menu (open(), or a click on the status item or pop-up button that shows it) asks
// the delegate menuNeedsUpdate, then menuWillOpen, then validates every item, hidden ones too.
// With autoenablesItems on, an item is enabled when: it has no action but a submenu; or the
// target of its action (its own target when set, else the first object along the responder
// chain that answers the action) adopts MenuItemValidation and validateMenuItem says yes, or
// else adopts UserInterfaceValidation and validateUserInterfaceItem says yes, or adopts
// neither. An item whose action nobody answers is disabled.
//
// Choosing an item closes the open menus from this one up (each delegate hears menuDidClose),
// then sends the item's action through the application. A key equivalent validates the
// matching item first and fires only when it is enabled.
class Menu : public Object {
public:
    static std::shared_ptr<Menu> make(std::string title = {});
    explicit Menu(std::string title);
    ~Menu() override;

    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }

    std::vector<std::shared_ptr<MenuItem>> const& items() const { return m_items; }
    // The menu as it shows when open, drawn into an image at `scale` in `appearance`: its
    // items that are not hidden one a line (image, state mark, title, key equivalent, submenu
    // arrow; disabled ones faded; separators as lines), the item at `highlighted` on the
    // selection colour. An error for a scale that is not a positive finite number.
    Result<Image> renderedImage(double scale, Appearance const& appearance, long highlighted = -1) const;
    std::size_t numberOfItems() const { return m_items.size(); }
    std::shared_ptr<MenuItem> itemAt(std::size_t index) const;
    // The item's index, -1 when it is not in this menu.
    long indexOfItem(MenuItem const& item) const;
    std::shared_ptr<MenuItem> itemWithTag(long tag) const;
    std::shared_ptr<MenuItem> itemWithTitle(std::string const& title) const;
    // The first item (submenus included, depth first) with that action.
    std::shared_ptr<MenuItem> itemWithAction(Selector action) const;

    std::shared_ptr<MenuItem> addItem(std::shared_ptr<MenuItem> item);
    std::shared_ptr<MenuItem> addItem(std::string title, Selector action = {}, std::string keyEquivalent = {});
    std::shared_ptr<MenuItem> insertItem(std::shared_ptr<MenuItem> item, std::size_t index);
    void removeItem(std::shared_ptr<MenuItem> const& item);
    void removeItemAt(std::size_t index);
    void removeAllItems();

    std::shared_ptr<MenuDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<MenuDelegate> delegate) { m_delegate = std::move(delegate); }
    bool autoenablesItems() const { return m_autoenablesItems; }
    void setAutoenablesItems(bool autoenables) { m_autoenablesItems = autoenables; }
    // The menu whose item holds this one as submenu.
    std::shared_ptr<Menu> supermenu() const;

    // Validates every item now; validate decides one item and returns its enabled state.
    void update();
    bool validate(MenuItem& item);

    // The items shown while `held` modifiers are down: hidden ones left out, an alternate item
    // in place of the item before it when its modifiers are the ones held.
    std::vector<std::shared_ptr<MenuItem>> displayedItems(ModifierFlags held) const;
    std::vector<std::shared_ptr<MenuItem>> displayedItems() const { return displayedItems(Event::currentModifierFlags()); }

    // The user's side.
    bool isOpen() const { return m_open; }
    void open();
    // Closes without a choice (the user clicked elsewhere or pressed Escape).
    void close();
    // Picks an enabled, shown item of this open menu; false (and nothing happens) otherwise.
    bool chooseItem(std::shared_ptr<MenuItem> const& item);
    bool chooseItemAt(std::size_t index);

    // A key press with modifiers: sends the action of the matching, enabled item.
    bool performKeyEquivalent(Event const& event);

    // Opens `menu` as the context menu of `view`: while it is open, validation and the actions
    // of items without a target start along the view's responder chain. `onEnd` runs after the
    // chosen item's action (or once the menu closed without a choice).
    static void popUpContextMenu(std::shared_ptr<Menu> const& menu, std::shared_ptr<View> const& view, std::function<void()> onEnd = {});

private:
    friend class MenuItem;
    friend class StatusBarButton;
    friend class PopUpButton;

    std::string m_title;
    std::vector<std::shared_ptr<MenuItem>> m_items;
    std::weak_ptr<MenuDelegate> m_delegate;
    std::weak_ptr<MenuItem> m_parentItem;
    bool m_autoenablesItems = true;
    bool m_open = false;
    // Whoever opened the menu (a status item, a pop-up button) hears when it closes.
    std::function<void()> m_onClose;
    // The end of a context-menu session, run after the chosen action.
    std::function<void()> m_onSessionEnd;
};

}
