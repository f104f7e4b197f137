#include "MoviraHelper/app/ShortcutBinder.h"

#include <gtest/gtest.h>

#include "TrackerTestSupport.h"
#include "frameworks/MoviraUI/FakeShortcutWithExtraShiftTransformer.h"

using namespace tracker_testing;

namespace {

constexpr auto kKey = "HelperPreferences_startTaskShortcut";
constexpr auto kControlOption = kit::ModifierFlags::Control | kit::ModifierFlags::Option;

class ShortcutBinderTest : public ::testing::Test {
protected:
    void store(std::optional<KeyboardShortcut> shortcut)
    {
        kit::UserDefaults::standard()->set(kKey, shortcut ? shortcut->toValue() : kit::Value());
    }

    TrackerHome m_home;
};

TEST_F(ShortcutBinderTest, FiresTheActionOfTheStoredShortcutOnly)
{
    auto binder = ShortcutBinder::create();
    int fired = 0;
    binder->bindShortcutWithDefaultsKey(kKey, [&] { ++fired; });
    EXPECT_FALSE(binder->handleShortcut(17, kControlOption)) << "nothing stored yet";

    store(KeyboardShortcut { .keyCode = 17, .characters = "t", .modifierFlags = kControlOption });
    EXPECT_FALSE(binder->handleShortcut(17, kit::ModifierFlags::Control));
    EXPECT_FALSE(binder->handleShortcut(18, kControlOption));
    EXPECT_FALSE(binder->handleShortcut(17, kControlOption | kit::ModifierFlags::Shift));
    EXPECT_TRUE(binder->handleShortcut(17, kControlOption | kit::ModifierFlags::CapsLock)) << "Caps Lock is no modifier of a shortcut";
    EXPECT_EQ(fired, 1);

    // A shortcut changed in the settings counts at once.
    store(KeyboardShortcut { .keyCode = 3, .characters = "f", .modifierFlags = kit::ModifierFlags::Command });
    EXPECT_FALSE(binder->handleShortcut(17, kControlOption));
    EXPECT_TRUE(binder->handleShortcut(3, kit::ModifierFlags::Command));
    EXPECT_EQ(fired, 2);

    store(std::nullopt);
    EXPECT_FALSE(binder->handleShortcut(3, kit::ModifierFlags::Command));
}

TEST_F(ShortcutBinderTest, BindingAgainReplacesTheAction)
{
    auto binder = ShortcutBinder::create();
    store(KeyboardShortcut { .keyCode = 17, .characters = "t", .modifierFlags = kControlOption });
    std::vector<std::string> fired;
    binder->bindShortcutWithDefaultsKey(kKey, [&] { fired.push_back("first"); });
    binder->bindShortcutWithDefaultsKey(kKey, [&] { fired.push_back("second"); });
    EXPECT_TRUE(binder->handleShortcut(17, kControlOption));
    EXPECT_EQ(fired, std::vector<std::string> { "second" });
    EXPECT_EQ(binder->boundDefaultsKeys(), std::vector<std::string> { kKey });

    binder->breakBindingWithDefaultsKey(kKey);
    EXPECT_FALSE(binder->isBound(kKey));
    EXPECT_FALSE(binder->handleShortcut(17, kControlOption));
}

TEST_F(ShortcutBinderTest, TheTransformerDecidesWhichKeysTheBinderListensFor)
{
    auto binder = ShortcutBinder::create();
    binder->setValueTransformer(FakeShortcutWithExtraShiftTransformer::sharedInstance());
    store(KeyboardShortcut { .keyCode = 17, .characters = "t", .modifierFlags = kControlOption });
    int fired = 0;
    binder->bindShortcutWithDefaultsKey(kKey, [&] { ++fired; });
    auto listened = binder->shortcutForDefaultsKey(kKey);
    ASSERT_TRUE(listened);
    EXPECT_EQ(listened->keyEquivalentModifierMask(), kControlOption | kit::ModifierFlags::Shift);
    EXPECT_FALSE(binder->handleShortcut(17, kControlOption));
    EXPECT_TRUE(binder->handleShortcut(17, kControlOption | kit::ModifierFlags::Shift));
    EXPECT_EQ(fired, 1);
}

TEST_F(ShortcutBinderTest, ARebindingActionRunsSafely)
{
    auto binder = ShortcutBinder::create();
    store(KeyboardShortcut { .keyCode = 17, .characters = "t", .modifierFlags = kControlOption });
    int fired = 0;
    binder->bindShortcutWithDefaultsKey(kKey, [&] {
        ++fired;
        binder->bindShortcutWithDefaultsKey(kKey, [&] { fired += 10; });
    });
    EXPECT_TRUE(binder->handleShortcut(17, kControlOption));
    EXPECT_TRUE(binder->handleShortcut(17, kControlOption));
    EXPECT_EQ(fired, 11);
}

}
