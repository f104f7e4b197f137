#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"

#include <gtest/gtest.h>

#include "kit/foundation/UserDefaults.h"
#include "kit/testing/TemporaryHome.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

TEST(MainAppPreferencesExtensions, MergingProjectsIsOnUntilTurnedOffAndAWrongTypeCountsAsMissing)
{
    movirauitest::TemporaryHome home;
    auto preferences = MainAppPreferences::sharedInstance();
    EXPECT_TRUE(mergeProjectsWithExistingIfAvailable(*preferences));
    setMergeProjectsWithExistingIfAvailable(*preferences, false);
    EXPECT_FALSE(mergeProjectsWithExistingIfAvailable(*preferences));
    preferences->setObject(kit::Value("no"), MainAppPreferencesKeys::kMergeProjectsWithExistingIfAvailableKey);
    EXPECT_TRUE(mergeProjectsWithExistingIfAvailable(*preferences));
}

namespace {

class MainAppPreferencesExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override { kit::UserDefaults::resetForTesting(); }
    void TearDown() override { kit::UserDefaults::resetForTesting(); }

    kit::testing::TemporaryHome home;
    MainAppPreferences& preferences = *MainAppPreferences::sharedInstance();
};

TEST_F(MainAppPreferencesExtensionsTest, AStoredDeviceSelectionComesBack)
{
    EXPECT_EQ(deviceSelection(preferences), std::nullopt);
    setDeviceSelection(preferences, DeviceSelection::devices({ 3, 12 }));
    EXPECT_EQ(deviceSelection(preferences), DeviceSelection::devices({ 3, 12 }));
    setDeviceSelection(preferences, DeviceSelection::devices({}));
    EXPECT_EQ(deviceSelection(preferences), DeviceSelection::devices({}));
    setDeviceSelection(preferences, DeviceSelection::all());
    EXPECT_EQ(deviceSelection(preferences), DeviceSelection::all());
    setDeviceSelection(preferences, std::nullopt);
    EXPECT_EQ(deviceSelection(preferences), std::nullopt);

    // Another run of the program reads what was written.
    setDeviceSelection(preferences, DeviceSelection::devices({ 5 }));
    kit::UserDefaults::resetForTesting();
    EXPECT_EQ(deviceSelection(*MainAppPreferences::sharedInstance()), DeviceSelection::devices({ 5 }));
}

TEST_F(MainAppPreferencesExtensionsTest, AMalformedStoredValueReadsAsAllDevices)
{
    std::vector<std::pair<char const*, kit::Value>> const malformed = {
        { "a number", kit::Value(7) },
        { "a text", kit::Value("laptop") },
        { "an array with a text", kit::Value(kit::Value::Array { kit::Value(1), kit::Value("two") }) },
        { "an array with a dictionary", kit::Value(kit::Value::Array { kit::Value(kit::Value::Dictionary {}) }) },
        { "a dictionary", kit::Value(kit::Value::Dictionary {}) },
    };
    for (auto const& [name, value] : malformed) {
        SCOPED_TRACE(name);
        preferences.setObject(value, MainAppPreferencesKeys::kDeviceSelectionKey);
        EXPECT_EQ(deviceSelection(preferences), DeviceSelection::all());
    }
}

TEST(DeviceSelectionTest, MatchesTheKnownDevicesItNames)
{
    std::map<std::int64_t, Device> known = { { 1, { 1, "a", "Desk" } }, { 2, { 2, "b", "Laptop" } } };
    EXPECT_EQ(DeviceSelection::all().matchingDevices(known).size(), 2u);
    auto laptop = DeviceSelection::devices({ 2, 9 }).matchingDevices(known);
    ASSERT_EQ(laptop.size(), 1u);
    EXPECT_EQ(laptop[0].name, "Laptop");
    EXPECT_TRUE(DeviceSelection::devices({ 9 }).matchingDevices(known).empty());
    EXPECT_TRUE(DeviceSelection::devices({ 1 }).matchingDevices({}).empty());
}

}
