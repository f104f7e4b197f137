#include "MoviraHelper/calls/RunningCallDetectorSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/calls/CallsTestSupport.h"

namespace {

using Settings = RunningCallDetectorSettings;

class RunningCallDetectorSettingsTest : public calls_testing::CallsTest { };

TEST_F(RunningCallDetectorSettingsTest, SwitchesFollowTheStoredBoolAndDefaultToOn)
{
    struct Case {
        char const* key;
        std::function<bool()> read;
    };
    std::vector<Case> const cases {
        { Settings::kPMAssertionBasedCallDetectionEnabledKey, &Settings::pmAssertionBasedCallDetectionEnabled },
        { Settings::kBrowserBasedCallDetectionEnabledKey, &Settings::browserBasedCallDetectionEnabled },
        { Settings::kCallDetectionEnabledForUnknownAppsKey, &Settings::callDetectionEnabledForUnknownApps },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(c.read());
        preferences().setBool(true, c.key);
        EXPECT_TRUE(c.read());
        preferences().setBool(false, c.key);
        EXPECT_FALSE(c.read());
        // Anything but a Bool counts as missing.
        preferences().setString("no", c.key);
        EXPECT_TRUE(c.read());
    }
}

TEST_F(RunningCallDetectorSettingsTest, ValuesReadAtEveryCallEndFollowTheStore)
{
    EXPECT_DOUBLE_EQ(Settings::minimumCallDurationForNotifying(), 60);
    EXPECT_FALSE(Settings::immediatelySaveTimeEntriesForCalls());
    EXPECT_DOUBLE_EQ(Settings::maximumPMAssertionAge(), 14400);
    preferences().setInt(90, Settings::kMinimumCallDurationForNotifyingKey);
    preferences().setBool(true, Settings::kImmediatelySaveTimeEntriesForCallsKey);
    preferences().setDouble(10.5, Settings::kMaximumPMAssertionAgeKey);
    EXPECT_DOUBLE_EQ(Settings::minimumCallDurationForNotifying(), 90);
    EXPECT_TRUE(Settings::immediatelySaveTimeEntriesForCalls());
    EXPECT_DOUBLE_EQ(Settings::maximumPMAssertionAge(), 10.5);
}

TEST_F(RunningCallDetectorSettingsTest, ThresholdAndSeparateAudioRuleAreReadOnceOnFirstUse)
{
    preferences().setInt(5, Settings::kThresholdForConsideringACallToBeOverKey);
    preferences().setBool(false, Settings::kCallDetectionRequiresSeparateAudioAssertionsKey);
    EXPECT_DOUBLE_EQ(Settings::thresholdForConsideringACallToBeOver(), 5);
    EXPECT_FALSE(Settings::callDetectionRequiresSeparateAudioAssertions());

    preferences().setInt(9, Settings::kThresholdForConsideringACallToBeOverKey);
    preferences().setBool(true, Settings::kCallDetectionRequiresSeparateAudioAssertionsKey);
    EXPECT_DOUBLE_EQ(Settings::thresholdForConsideringACallToBeOver(), 5);
    EXPECT_FALSE(Settings::callDetectionRequiresSeparateAudioAssertions());

    // As after a restart.
    kit::resetOnceValuesForTesting();
    EXPECT_DOUBLE_EQ(Settings::thresholdForConsideringACallToBeOver(), 9);
    EXPECT_TRUE(Settings::callDetectionRequiresSeparateAudioAssertions());
}

TEST_F(RunningCallDetectorSettingsTest, DefaultsOfTheValuesReadOnce)
{
    EXPECT_DOUBLE_EQ(Settings::thresholdForConsideringACallToBeOver(), 2.2);
    EXPECT_TRUE(Settings::callDetectionRequiresSeparateAudioAssertions());
}

TEST_F(RunningCallDetectorSettingsTest, VersionedApplicationsAreExcludedWithinTheirBounds)
{
    struct Case {
        char const* identifier;
        bool excluded;
    };
    Case const cases[] = {
        { "com.adobe.PremierePro.22", true },
        { "com.adobe.PremierePro.10", true },
        { "com.adobe.PremierePro.30", true },
        { "com.adobe.PremierePro.31", false },
        { "com.adobe.PremierePro.09", false },
        { "com.techsmith.camtasia2023", true },
        { "com.techsmith.camtasia2017", false },
        { "com.techsmith.snagit.capturehelper2030", true },
        { "com.ikmultimedia.AmpliTube4", true },
        { "com.ikmultimedia.AmpliTube9", false },
        { "net.telestream.screenflow15", true },
        { "com.adobe.ame.application.12", true },
        { "com.makemusic.Finale20", true },
        { "com.spotify.client", true },
        { "com.serato.seratodj", true },
        { "com.spotify.Client", false },
        { "us.zoom.xos", false },
    };
    auto const& disabled = Settings::appsWithCallTrackingDisabled();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(disabled.contains(c.identifier), c.excluded);
    }
    // 81 listed, 5 + 7 + 2 * 21 + 2 * 13 + 11 versioned.
    EXPECT_EQ(Settings::builtInAppsWithCallTrackingDisabled().size(), 172u);
}

TEST_F(RunningCallDetectorSettingsTest, StoredExclusionsAreAddedUnchanged)
{
    preferences().setObject(kit::Value::Array { "com.example.Recorder ", 7, "org.example.player" },
        Settings::kAppsWithCallTrackingDisabledKey);
    auto const& disabled = Settings::appsWithCallTrackingDisabled();
    EXPECT_TRUE(disabled.contains("com.example.Recorder "));
    EXPECT_TRUE(disabled.contains("org.example.player"));
    EXPECT_TRUE(disabled.contains("com.apple.Music"));
    EXPECT_EQ(disabled.size(), 174u);
}

TEST_F(RunningCallDetectorSettingsTest, StoredExtraAppsAddOrReplaceEntriesOfTwoParts)
{
    preferences().setObject(kit::Value::Array { "com.example.call:Example Call", "a:b:c", "nocolon",
                                "us.zoom.xos:Zoom Meetings", " spaced : Name ", ":Everything" },
        Settings::kExtraAppsForCallTrackingKey);
    auto const& apps = Settings::extraAppsForCallTracking();
    auto serviceOf = [&](std::string const& fragment) -> std::optional<std::string> {
        auto found = std::find_if(apps.begin(), apps.end(), [&](auto const& entry) { return entry.first == fragment; });
        if (found == apps.end())
            return std::nullopt;
        return found->second;
    };
    EXPECT_EQ(serviceOf("com.example.call"), "Example Call");
    EXPECT_EQ(serviceOf("us.zoom.xos"), "Zoom Meetings");
    EXPECT_EQ(serviceOf(" spaced "), " Name ");
    EXPECT_EQ(serviceOf("a"), std::nullopt);
    EXPECT_EQ(serviceOf("nocolon"), std::nullopt);
    EXPECT_EQ(serviceOf(""), std::nullopt);
    EXPECT_EQ(apps.size(), 22u);
}

TEST_F(RunningCallDetectorSettingsTest, ExtraAppsAreTriedLongestFragmentFirstThenInTheOrderGiven)
{
    preferences().setObject(kit::Value::Array { "abcdefghijk:Stored" }, Settings::kExtraAppsForCallTrackingKey);
    auto const& apps = Settings::extraAppsForCallTracking();
    for (std::size_t index = 1; index < apps.size(); ++index)
        EXPECT_GE(apps[index - 1].first.size(), apps[index].first.size()) << apps[index].first;

    auto position = [&](std::string const& fragment) {
        return std::find_if(apps.begin(), apps.end(), [&](auto const& entry) { return entry.first == fragment; }) - apps.begin();
    };
    EXPECT_LT(position("com.microsoft.teams.helper"), position("com.microsoft.teams"));
    // Equal lengths keep their given order: built-in "Jabber" before "jabber", and
    // "us.zoom.xos" (built in) before the stored fragment of the same length.
    EXPECT_LT(position("Jabber"), position("jabber"));
    EXPECT_LT(position("us.zoom.xos"), position("abcdefghijk"));
}

TEST_F(RunningCallDetectorSettingsTest, LastDetectedCallDateIsStoredAsADate)
{
    Settings::setLastDetectedCallDate(kit::Date(1797843600.5));
    EXPECT_EQ(preferences().getDate(Settings::kLastDetectedCallDateKey), kit::Date(1797843600.5));
}

}
