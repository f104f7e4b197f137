#include "kit/ui/MenuItem.h"

#include "kit/foundation/Fatal.h"
#include "kit/ui/Menu.h"

namespace kit {

namespace {

std::string lowercasedASCII(std::string text)
{
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool isUppercaseLetter(std::string const& text)
{
    return text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z';
}

}

std::shared_ptr<MenuItem> MenuItem::make(std::string title, Selector action, std::string keyEquivalent)
{
    return std::make_shared<MenuItem>(std::move(title), action, std::move(keyEquivalent));
}

std::shared_ptr<MenuItem> MenuItem::separator()
{
    auto item = make("");
    item->m_separator = true;
    item->m_enabled = false;
    return item;
}

MenuItem::MenuItem(std::string title, Selector action, std::string keyEquivalent)
    : m_title(std::move(title))
    , m_action(action)
    , m_keyEquivalent(std::move(keyEquivalent))
{
}

MenuItem::~MenuItem()
{
    if (m_submenu)
        m_submenu->m_parentItem.reset();
}

bool MenuItem::isHiddenOrHasHiddenAncestor() const
{
    if (m_hidden)
        return true;
    auto menu = m_menu.lock();
    auto parent = menu ? menu->m_parentItem.lock() : nullptr;
    return parent && parent->isHiddenOrHasHiddenAncestor();
}

bool MenuItem::matchesKeyEquivalent(Event const& event) const
{
    if (m_keyEquivalent.empty() || event.type() != EventType::KeyDown)
        return false;
    auto key = m_keyEquivalent;
    auto mask = m_keyEquivalentModifierMask & kKeyEquivalentModifierMask;
    if (isUppercaseLetter(key)) {
        key = lowercasedASCII(key);
        mask |= ModifierFlags::Shift;
    }
    auto pressed = event.charactersIgnoringModifiers();
    auto flags = event.modifierFlags() & kKeyEquivalentModifierMask;
    if (isUppercaseLetter(pressed))
        flags |= ModifierFlags::Shift;
    return lowercasedASCII(pressed) == key && flags == mask;
}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu)
{
    if (submenu == m_submenu)
        return;
    if (submenu) {
        auto previous = submenu->m_parentItem.lock();
        KIT_ASSERT(!previous || previous.get() == this, "a menu can be the submenu of one item only");
    }
    if (m_submenu)
        m_submenu->m_parentItem.reset();
    m_submenu = std::move(submenu);
    if (m_submenu)
        m_submenu->m_parentItem = weakAs<MenuItem>();
}

}
