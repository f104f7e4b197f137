#include "kit/ui/MenuItem.h"

#include <gtest/gtest.h>

#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Menu.h"

namespace {

using kit::Event;
using kit::ModifierFlags;

TEST(MenuItemTest, KeyEquivalentsMatchTheirKeyAndExactlyTheirModifiers)
{
    kit::testing::UIEnvironment ui;
    struct Case {
        char const* name;
        char const* key;
        ModifierFlags mask;
        Event event;
        bool matches;
    };
    Case const cases[] = {
        { "command q", "q", ModifierFlags::Command, Event::keyDown("q", ModifierFlags::Command), true },
        { "caps lock does not count", "q", ModifierFlags::Command, Event::keyDown("q", ModifierFlags::Command | ModifierFlags::CapsLock), true },
        { "an extra modifier", "q", ModifierFlags::Command, Event::keyDown("q", ModifierFlags::Command | ModifierFlags::Option), false },
        { "upper case means shift", "T", ModifierFlags::Command, Event::keyDown("t", ModifierFlags::Command | ModifierFlags::Shift), true },
        { "upper case without shift", "T", ModifierFlags::Command, Event::keyDown("t", ModifierFlags::Command), false },
        { "shift spelled out", "t", ModifierFlags::Command | ModifierFlags::Shift, Event::keyDown("T", ModifierFlags::Command | ModifierFlags::Shift), true },
        { "no key equivalent", "", ModifierFlags::Command, Event::keyDown("", ModifierFlags::Command), false },
        { "a mouse event", "q", ModifierFlags::Command, Event::mouse(kit::EventType::LeftMouseDown, {}, ModifierFlags::Command), false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = kit::MenuItem::make("Item", "act:", c.key);
        item->setKeyEquivalentModifierMask(c.mask);
        EXPECT_EQ(item->matchesKeyEquivalent(c.event), c.matches);
    }
}

TEST(MenuItemTest, AnItemInAHiddenSubmenuCountsAsHidden)
{
    kit::testing::UIEnvironment ui;
    auto menu = kit::Menu::make();
    auto holder = menu->addItem("More");
    auto submenu = kit::Menu::make();
    auto inner = submenu->addItem("Inner", "act:");
    holder->setSubmenu(submenu);
    EXPECT_FALSE(inner->isHiddenOrHasHiddenAncestor());
    holder->setHidden(true);
    EXPECT_TRUE(inner->isHiddenOrHasHiddenAncestor());
    EXPECT_EQ(kit::keyEquivalentDisplayText(",", ModifierFlags::Command), "⌘,");
}

}
