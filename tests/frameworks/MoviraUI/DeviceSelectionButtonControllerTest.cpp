#include "frameworks/MoviraUI/DeviceSelectionButtonController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"
#include "kit/ui/MenuItem.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

class DeviceSelectionButtonControllerTest : public movirauitest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            for (auto const& [identifier, name] : { std::pair { "A-1", "Studio" }, { "B-2", "Laptop" }, { "C-3", "Unused" } }) {
                auto device = m.findOrInsertDevice(identifier, name);
                if (!device)
                    return device.error();
                ids.push_back(device->id);
            }
            return {};
        });
        ASSERT_TRUE(status.ok());
        controller = DeviceSelectionButtonController::make(db, button, relay, activities.asObservable(), MainAppPreferences::sharedInstance());
    }

    static TimelineHolder<AppActivityWithStrings> from(std::vector<std::optional<std::int64_t>> devices)
    {
        std::vector<AppActivityWithStrings> result;
        for (auto device : devices) {
            AppActivityWithStrings activity;
            activity.activity.deviceID = device;
            result.push_back(activity);
        }
        return TimelineHolder<AppActivityWithStrings>(std::move(result));
    }

    void pick(std::string const& title)
    {
        auto menu = controller->makeMenu();
        for (auto const& item : menu->items()) {
            if (item->title() != title)
                continue;
            ASSERT_TRUE(item->target()->performAction(item->action(), item));
        }
    }

    std::vector<std::int64_t> ids;
    std::shared_ptr<kit::Button> button = kit::Button::make("");
    kit::rx::BehaviorRelay<DeviceSelection> relay { DeviceSelection::all() };
    kit::rx::BehaviorRelay<TimelineHolder<AppActivityWithStrings>> activities { TimelineHolder<AppActivityWithStrings>() };
    std::shared_ptr<DeviceSelectionButtonController> controller;
};

TEST_F(DeviceSelectionButtonControllerTest, OffersTheDevicesSeenAndShowsOnlyForMoreThanOne)
{
    activities.accept(from({ ids[0], std::nullopt, ids[0] }));
    EXPECT_EQ(controller->seenDevices().size(), 1u);
    EXPECT_TRUE(button->isHidden());

    activities.accept(from({ ids[0], ids[1] }));
    ASSERT_EQ(controller->seenDevices().size(), 2u);
    EXPECT_EQ(controller->seenDevices()[0].name, "Laptop") << "by name; the unused device is not offered";
    EXPECT_FALSE(button->isHidden());
    std::vector<std::string> titles;
    auto menu = controller->makeMenu();
    for (auto const& item : menu->items())
        titles.push_back(item->title());
    EXPECT_EQ(titles, (std::vector<std::string> { "All Devices", "Laptop", "Studio" }));
    EXPECT_EQ(button->title(), "All Devices");
}

TEST_F(DeviceSelectionButtonControllerTest, AChoiceWritesTheRelayAndTheSettingAndTogglesDevices)
{
    activities.accept(from({ ids[0], ids[1] }));
    pick("Studio");
    EXPECT_EQ(relay.value(), DeviceSelection::devices({ ids[0] }));
    EXPECT_EQ(deviceSelection(*MainAppPreferences::sharedInstance()), DeviceSelection::devices({ ids[0] }));
    EXPECT_EQ(button->title(), "Studio");

    pick("Laptop");
    EXPECT_EQ(relay.value(), DeviceSelection::devices({ ids[0], ids[1] }));
    EXPECT_EQ(button->title(), "2 Devices");
    pick("Laptop");
    pick("Studio");
    EXPECT_EQ(relay.value(), DeviceSelection::all()) << "none left chosen means all";

    pick("Studio");
    pick("All Devices");
    EXPECT_EQ(relay.value(), DeviceSelection::all());
    EXPECT_EQ(deviceSelection(*MainAppPreferences::sharedInstance()), DeviceSelection::all());
}

}
