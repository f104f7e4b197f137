#include "frameworks/MoviraUI/KeyboardShortcut.h"

#include <gtest/gtest.h>

using kit::ModifierFlags;

namespace {

KeyboardShortcut controlOptionT()
{
    return { .keyCode = 17, .characters = "T", .modifierFlags = ModifierFlags::Control | ModifierFlags::Option };
}

TEST(KeyboardShortcutTest, AShortcutGivesItsKeyAsAKeyEquivalent)
{
    EXPECT_EQ(controlOptionT().keyCodeStringForKeyEquivalent(), "t");
    EXPECT_EQ(controlOptionT().keyEquivalentModifierMask(), ModifierFlags::Control | ModifierFlags::Option);
    KeyboardShortcut withoutCharacters { .keyCode = 17, .modifierFlags = ModifierFlags::Command | ModifierFlags::CapsLock };
    EXPECT_FALSE(withoutCharacters.keyCodeStringForKeyEquivalent().has_value());
    EXPECT_EQ(withoutCharacters.keyEquivalentModifierMask(), ModifierFlags::Command) << "Caps Lock is no key-equivalent modifier";
    EXPECT_EQ(withoutCharacters.displayText(), "");
}

}
