#include "frameworks/MoviraLegacy/HelperPreferences.h"

#include <functional>

#include <gtest/gtest.h>

#include "kit/foundation/UserDefaults.h"
#include "tests/frameworks/MoviraLegacy/TemporaryHome.h"

namespace {

class HelperPreferencesTest : public ::testing::Test {
protected:
    TemporaryHome m_home;
    std::shared_ptr<HelperPreferences> m_preferences = HelperPreferences::sharedInstance();
};

TEST_F(HelperPreferencesTest, IsTheTrackersDomainAndOneInstance)
{
    EXPECT_EQ(HelperPreferences::defaultsDomainName(), "info.quenfold.MoviraHelper");
    EXPECT_EQ(m_preferences->domainName(), "info.quenfold.MoviraHelper");
    EXPECT_EQ(HelperPreferences::sharedInstance(), m_preferences);
}

TEST_F(HelperPreferencesTest, BoolPropertiesHaveTheirDefaultsUntilStoredAndKeepAStoredFalse)
{
    struct Case {
        char const* name;
        char const* key;
        bool defaultValue;
        std::function<bool(HelperPreferences const&)> get;
        std::function<void(HelperPreferences&, bool)> set;
    };
    std::vector<Case> const cases {
        { "advancedAccessibilityTrackingEnabled", HelperPreferences::kAdvancedAccessibilityTrackingEnabledKey, false,
            &HelperPreferences::advancedAccessibilityTrackingEnabled,
            &HelperPreferences::setAdvancedAccessibilityTrackingEnabled },
        { "playSoundWhenMeetingDetected", HelperPreferences::kPlaySoundWhenMeetingDetectedKey, false,
            &HelperPreferences::playSoundWhenMeetingDetected, &HelperPreferences::setPlaySoundWhenMeetingDetected },
        { "statusItemVisible", HelperPreferences::kStatusItemVisibleKey, true, &HelperPreferences::statusItemVisible,
            &HelperPreferences::setStatusItemVisible },
        { "shouldAskForTaskAfterIdle", HelperPreferences::kShouldAskForTaskAfterIdleKey, false,
            &HelperPreferences::shouldAskForTaskAfterIdle, &HelperPreferences::setShouldAskForTaskAfterIdle },
        { "shouldSuspendTrackingUponIdle", HelperPreferences::kShouldSuspendTrackingUponIdleKey, true,
            &HelperPreferences::shouldSuspendTrackingUponIdle, &HelperPreferences::setShouldSuspendTrackingUponIdle },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto& preferences = *m_preferences;
        EXPECT_EQ(c.get(preferences), c.defaultValue);

        c.set(preferences, !c.defaultValue);
        EXPECT_EQ(c.get(preferences), !c.defaultValue);
        EXPECT_EQ(preferences.getBool(c.key), std::optional<bool>(!c.defaultValue));

        c.set(preferences, c.defaultValue);
        EXPECT_EQ(preferences.getBool(c.key), std::optional<bool>(c.defaultValue));

        // A value of another type under the key is treated as missing.
        preferences.setString("yes", c.key);
        EXPECT_EQ(c.get(preferences), c.defaultValue);
    }
}

TEST_F(HelperPreferencesTest, ReadsWhatAnotherWriterOfTheDomainStored)
{
    // The main program's preference panes write the tracker's domain directly.
    kit::UserDefaults::forDomain("info.quenfold.MoviraHelper")
        ->set(HelperPreferences::kStatusItemVisibleKey, kit::Value(false));
    EXPECT_FALSE(m_preferences->statusItemVisible());
}

TEST_F(HelperPreferencesTest, StartTaskShortcutKeyFollowsTheNamingOfSettings)
{
    EXPECT_EQ(HelperPreferences::startTaskShortcutKey(), "HelperPreferences_startTaskShortcut");
}

}
