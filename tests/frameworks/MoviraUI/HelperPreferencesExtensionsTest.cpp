#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"

#include <gtest/gtest.h>

#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;
using kit::ModifierFlags;

namespace {

KeyboardShortcut controlOptionT()
{
    return { .keyCode = 17, .characters = "T", .modifierFlags = ModifierFlags::Control | ModifierFlags::Option };
}

TEST(HelperPreferencesExtensionsTest, TheTrackerSettingsKeepTheShortcutAndTheCallMode)
{
    TemporaryHome home;
    auto preferences = HelperPreferences::sharedInstance();
    EXPECT_FALSE(startTaskShortcut(*preferences).has_value());
    setStartTaskShortcut(*preferences, controlOptionT());
    kit::UserDefaults::resetForTesting();
    EXPECT_EQ(startTaskShortcut(*HelperPreferences::sharedInstance()), controlOptionT()) << "read back from the file";
    setStartTaskShortcut(*preferences, std::nullopt);
    EXPECT_TRUE(preferences->object(HelperPreferences::startTaskShortcutKey()).isNone());

    EXPECT_EQ(callNotificationMode(*preferences), HelperPreferencesCallNotificationMode::notification);
    setCallNotificationMode(*preferences, HelperPreferencesCallNotificationMode::nothing);
    EXPECT_EQ(callNotificationMode(*preferences), HelperPreferencesCallNotificationMode::nothing);
    preferences->setInt(7, HelperPreferencesKeys::kCallNotificationModeKey);
    EXPECT_EQ(callNotificationMode(*preferences), HelperPreferencesCallNotificationMode::notification)
        << "a number that is no mode counts as missing";
}

}
