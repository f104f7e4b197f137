#include "frameworks/MoviraUI/FakeShortcutTransformer.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/FakeShortcutWithExtraShiftTransformer.h"

using kit::ModifierFlags;

namespace {

KeyboardShortcut controlOptionT()
{
    return { .keyCode = 17, .characters = "T", .modifierFlags = ModifierFlags::Control | ModifierFlags::Option };
}

TEST(FakeShortcutTransformerTest, ReadsOnlyStoredShortcuts)
{
    struct Case {
        char const* name;
        kit::Value stored;
        bool isShortcut;
    };
    Case const cases[] = {
        { "a stored shortcut", controlOptionT().toValue(), true },
        { "nothing stored", kit::Value(), false },
        { "text", kit::Value("ctrl-t"), false },
        { "a dictionary without a key code", kit::Value(kit::Value::Dictionary { { "modifierFlags", 0 } }), false },
        { "a key code out of range", kit::Value(kit::Value::Dictionary { { "keyCode", 70000 } }), false },
        { "a key code of the wrong type", kit::Value(kit::Value::Dictionary { { "keyCode", "17" } }), false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FakeShortcutTransformer::sharedInstance()->transformedValue(c.stored).has_value(), c.isShortcut);
    }
    EXPECT_EQ(FakeShortcutTransformer::sharedInstance()->transformedValue(controlOptionT().toValue()), controlOptionT());
}

TEST(FakeShortcutTransformerTest, TheEditShortcutIsTheStartShortcutWithShift)
{
    auto const& transformer = FakeShortcutWithExtraShiftTransformer::sharedInstance();
    auto edit = transformer->transformedValue(controlOptionT().toValue());
    ASSERT_TRUE(edit.has_value());
    EXPECT_EQ(edit->modifierFlags, ModifierFlags::Control | ModifierFlags::Option | ModifierFlags::Shift);
    EXPECT_EQ(edit->keyCode, 17);
    EXPECT_EQ(edit->displayText(), "⌃⌥⇧T");
    EXPECT_EQ(transformer->reverseTransformedValue(edit), controlOptionT().toValue());
    EXPECT_FALSE(transformer->transformedValue(kit::Value()).has_value());
}

}
