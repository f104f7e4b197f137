#include "kit/ui/Menu.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Fatal.h"
#include "kit/ui/Application.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/Image.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/UserInterfaceValidation.h"
#include "kit/ui/View.h"

namespace kit {

std::shared_ptr<Menu> Menu::make(std::string title)
{
    return std::make_shared<Menu>(std::move(title));
}

Menu::Menu(std::string title) : m_title(std::move(title)) { }

Menu::~Menu()
{
    for (auto const& item : m_items)
        item->m_menu.reset();
}

std::shared_ptr<MenuItem> Menu::itemAt(std::size_t index) const
{
    return index < m_items.size() ? m_items[index] : nullptr;
}

long Menu::indexOfItem(MenuItem const& item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == &item)
            return static_cast<long>(i);
    }
    return -1;
}

std::shared_ptr<MenuItem> Menu::itemWithTag(long tag) const
{
    for (auto const& item : m_items) {
        if (item->tag() == tag)
            return item;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> Menu::itemWithTitle(std::string const& title) const
{
    for (auto const& item : m_items) {
        if (item->title() == title)
            return item;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> Menu::itemWithAction(Selector action) const
{
    for (auto const& item : m_items) {
        if (item->action() == action)
            return item;
        if (item->hasSubmenu()) {
            if (auto found = item->submenu()->itemWithAction(action))
                return found;
        }
    }
    return nullptr;
}

std::shared_ptr<MenuItem> Menu::addItem(std::shared_ptr<MenuItem> item)
{
    return insertItem(std::move(item), m_items.size());
}

std::shared_ptr<MenuItem> Menu::addItem(std::string title, Selector action, std::string keyEquivalent)
{
    return addItem(MenuItem::make(std::move(title), action, std::move(keyEquivalent)));
}

std::shared_ptr<MenuItem> Menu::insertItem(std::shared_ptr<MenuItem> item, std::size_t index)
{
    KIT_ASSERT(item, "adding a null menu item");
    KIT_ASSERT(!item->menu(), "a menu item can be in one menu only");
    KIT_ASSERT(!weak_from_this().expired(), "menus are held by shared pointer (Menu::make)");
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), item);
    item->m_menu = weakAs<Menu>();
    return item;
}

void Menu::removeItem(std::shared_ptr<MenuItem> const& item)
{
    auto index = item ? indexOfItem(*item) : -1;
    if (index >= 0)
        removeItemAt(static_cast<std::size_t>(index));
}

void Menu::removeItemAt(std::size_t index)
{
    KIT_ASSERT(index < m_items.size(), "no menu item at that index");
    auto item = m_items[index];
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
    item->m_menu.reset();
}

void Menu::removeAllItems()
{
    auto items = std::move(m_items);
    m_items.clear();
    for (auto const& item : items)
        item->m_menu.reset();
}

std::shared_ptr<Menu> Menu::supermenu() const
{
    auto parent = m_parentItem.lock();
    return parent ? parent->menu() : nullptr;
}

bool Menu::validate(MenuItem& item)
{
    if (!m_autoenablesItems || item.isSeparatorItem())
        return item.isEnabled();
    bool enabled = false;
    if (item.action().isNull()) {
        enabled = item.hasSubmenu();
    } else if (auto validator = Application::shared()->targetForAction(item.action(), item.target())) {
        if (auto* menuValidation = dynamic_cast<MenuItemValidation*>(validator.get()))
            enabled = menuValidation->validateMenuItem(item);
        else if (auto* interfaceValidation = dynamic_cast<UserInterfaceValidation*>(validator.get()))
            enabled = interfaceValidation->validateUserInterfaceItem(item);
        else
            enabled = true;
    }
    item.setEnabled(enabled);
    return enabled;
}

void Menu::update()
{
    auto items = m_items;
    for (auto const& item : items)
        validate(*item);
}

std::vector<std::shared_ptr<MenuItem>> Menu::displayedItems(ModifierFlags held) const
{
    held = held & kKeyEquivalentModifierMask;
    std::vector<std::shared_ptr<MenuItem>> shown;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto const& item = m_items[i];
        if (item->isAlternate() || item->isHidden())
            continue;
        auto chosen = item;
        for (std::size_t j = i + 1; j < m_items.size() && m_items[j]->isAlternate(); ++j) {
            auto const& alternate = m_items[j];
            if (alternate->isHidden() || alternate->keyEquivalent() != item->keyEquivalent())
                continue;
            if ((alternate->keyEquivalentModifierMask() & kKeyEquivalentModifierMask) == held)
                chosen = alternate;
        }
        shown.push_back(chosen);
    }
    return shown;
}

void Menu::open()
{
    assertOnMainThread("Menu::open");
    if (m_open)
        return;
    auto keep = sharedAs<Menu>();
    if (auto delegate = this->delegate()) {
        delegate->menuNeedsUpdate(*this);
        delegate->menuWillOpen(*this);
    }
    update();
    m_open = true;
}

void Menu::close()
{
    if (!m_open)
        return;
    auto keep = sharedAs<Menu>();
    for (auto const& item : m_items) {
        if (item->hasSubmenu())
            item->submenu()->close();
    }
    m_open = false;
    if (auto delegate = this->delegate())
        delegate->menuDidClose(*this);
    if (auto onClose = std::exchange(m_onClose, nullptr))
        onClose();
    if (auto onSessionEnd = std::exchange(m_onSessionEnd, nullptr))
        onSessionEnd();
}

void Menu::popUpContextMenu(std::shared_ptr<Menu> const& menu, std::shared_ptr<View> const& view, std::function<void()> onEnd)
{
    KIT_ASSERT(menu, "popping up a null context menu");
    auto application = Application::shared();
    application->setContextMenuResponder(view);
    menu->m_onSessionEnd = [weakApplication = std::weak_ptr<Application>(application), onEnd = std::move(onEnd)] {
        if (auto application = weakApplication.lock())
            application->setContextMenuResponder({});
        if (onEnd)
            onEnd();
    };
    menu->open();
}

bool Menu::chooseItem(std::shared_ptr<MenuItem> const& item)
{
    assertOnMainThread("Menu::chooseItem");
    KIT_ASSERT(item && item->menu().get() == this, "choosing an item of another menu");
    KIT_ASSERT(m_open, "choosing an item of a menu that is not open");
    if (item->isSeparatorItem() || item->hasSubmenu() || !item->isEnabled() || item->isHiddenOrHasHiddenAncestor())
        return false;
    auto keep = item;
    std::vector<std::shared_ptr<Menu>> chain;
    for (auto menu = sharedAs<Menu>(); menu; menu = menu->supermenu())
        chain.push_back(menu);
    std::vector<std::function<void()>> sessionEnds;
    for (auto const& menu : chain) {
        if (auto end = std::exchange(menu->m_onSessionEnd, nullptr))
            sessionEnds.push_back(std::move(end));
    }
    for (auto const& menu : chain)
        menu->close();
    if (!keep->action().isNull())
        Application::shared()->sendAction(keep->action(), keep->target(), keep);
    for (auto const& end : sessionEnds)
        end();
    return true;
}

bool Menu::chooseItemAt(std::size_t index)
{
    auto item = itemAt(index);
    KIT_ASSERT(item, "no menu item at that index");
    return chooseItem(item);
}

bool Menu::performKeyEquivalent(Event const& event)
{
    assertOnMainThread("Menu::performKeyEquivalent");
    auto items = m_items;
    for (auto const& item : items) {
        if (item->hasSubmenu()) {
            if (item->submenu()->performKeyEquivalent(event))
                return true;
            continue;
        }
        if (!item->matchesKeyEquivalent(event))
            continue;
        if (item->isHiddenOrHasHiddenAncestor() && !item->allowsKeyEquivalentWhenHidden())
            continue;
        auto menu = item->menu();
        if (!menu || !menu->validate(*item))
            continue;
        if (!item->action().isNull())
            Application::shared()->sendAction(item->action(), item->target(), item);
        return true;
    }
    return false;
}

namespace {

constexpr double kItemHeight = 22;
constexpr double kSeparatorHeight = 11;
constexpr double kVerticalPadding = 5;

std::string keyEquivalentText(MenuItem const& item)
{
    return keyEquivalentDisplayText(item.keyEquivalent(), item.keyEquivalentModifierMask());
}

}

Result<Image> Menu::renderedImage(double scale, Appearance const& appearance, long highlighted) const
{
    Font font = Font::menuFont();
    double titleWidth = 0, keyWidth = 0;
    double height = 2 * kVerticalPadding;
    for (auto const& item : m_items) {
        if (item->isHidden())
            continue;
        if (item->isSeparatorItem()) {
            height += kSeparatorHeight;
            continue;
        }
        height += kItemHeight;
        double indent = static_cast<double>(item->indentationLevel()) * 10 + (item->image() ? item->image()->size().width + 6 : 0);
        titleWidth = std::max(titleWidth, indent + font.widthOf(item->title()));
        keyWidth = std::max(keyWidth, font.widthOf(keyEquivalentText(*item)));
    }
    double width = std::ceil(std::max(120.0, 22 + titleWidth + (keyWidth > 0 ? 24 + keyWidth : 0) + 28));
    return Image::drawn({ width, height }, scale, [&](GraphicsContext& context) {
        context.setAppearance(appearance);
        context.flip(height);
        drawing::drawBezel(context, { 0, 0, width, height }, 6, Color::windowBackgroundColor(), drawing::controlBorderColor());
        double y = kVerticalPadding;
        long index = -1;
        for (auto const& item : m_items) {
            ++index;
            if (item->isHidden())
                continue;
            if (item->isSeparatorItem()) {
                context.setFillColor(Color::separatorColor());
                context.fillRect({ 10, y + kSeparatorHeight / 2 - 0.5, width - 20, 1 });
                y += kSeparatorHeight;
                continue;
            }
            Rect line { 5, y, width - 10, kItemHeight };
            bool lit = index == highlighted && item->isEnabled();
            Color text = !item->isEnabled() ? Color::disabledControlTextColor() : lit ? Color::whiteColor() : Color::labelColor();
            if (lit)
                drawing::drawBezel(context, line, 4, Color::selectedContentBackgroundColor(), Color::clear());
            if (item->state() == ControlStateValue::On)
                drawing::drawCheckmark(context, { line.minX() + 3, y + 5, 12, 12 }, text);
            if (item->state() == ControlStateValue::Mixed) {
                context.setFillColor(text);
                context.fillRect({ line.minX() + 5, y + kItemHeight / 2 - 1, 8, 2 });
            }
            double x = line.minX() + 17 + static_cast<double>(item->indentationLevel()) * 10;
            if (item->image()) {
                Size size = item->image()->size();
                drawing::drawImage(context, *item->image(), { x, y + (kItemHeight - size.height) / 2, size.width, size.height }, text,
                    item->isEnabled() ? 1.0 : 0.5);
                x += size.width + 6;
            }
            drawing::drawTextLine(context, item->title(), font, text, { x, y, line.maxX() - x - keyWidth - 24, kItemHeight });
            if (auto key = keyEquivalentText(*item); !key.empty())
                drawing::drawTextLine(context, key, font, text, { line.maxX() - 10 - keyWidth, y, keyWidth, kItemHeight }, TextAlignment::Right);
            if (item->hasSubmenu())
                drawing::drawDisclosureTriangle(context, { line.maxX() - 16, y, 12, kItemHeight }, false, text);
            y += kItemHeight;
        }
    });
}

}
