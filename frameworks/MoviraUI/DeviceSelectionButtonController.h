#pragma once

#include <memory>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/DeviceSelection.h"
#include "frameworks/MoviraUI/TimelineHolder.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Observable.h"
#include "kit/ui/Button.h"
#include "kit/ui/Menu.h"
#include "kit/ui/Object.h"

// The toolbar's device button: it shows only when the activities of the range come from more
// than one device, names the current choice, and its menu offers all devices or each device
// seen (toggling it in the choice). A choice goes to the relay and to the settings.
class DeviceSelectionButtonController : public kit::Object {
public:
    static constexpr auto kChooseDeviceAction = "chooseDevice:";
    static constexpr auto kShowMenuAction = "showDeviceMenu:";

    static std::shared_ptr<DeviceSelectionButtonController> make(std::shared_ptr<PotentiallyMutableDatabase> db,
        std::shared_ptr<kit::Button> managedButton, kit::rx::BehaviorRelay<DeviceSelection> deviceSelectionRelay,
        kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> prefilteredAppActivities,
        std::shared_ptr<MainAppPreferences> preferences = MainAppPreferences::sharedInstance());

    DeviceSelectionButtonController(std::shared_ptr<PotentiallyMutableDatabase> db, std::shared_ptr<kit::Button> managedButton,
        kit::rx::BehaviorRelay<DeviceSelection> deviceSelectionRelay, std::shared_ptr<MainAppPreferences> preferences);

    // The devices of the latest activities, by name.
    std::vector<Device> const& seenDevices() const { return m_seenDevices; }
    // The button's menu: "All Devices", then each seen device, the chosen ones checked. Each
    // item carries the selection it makes.
    std::shared_ptr<kit::Menu> makeMenu() const;
    void choose(DeviceSelection const& selection);

private:
    void start(kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> prefilteredAppActivities);
    void updateButton();
    DeviceSelection toggled(std::int64_t deviceID) const;

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::shared_ptr<kit::Button> m_button;
    kit::rx::BehaviorRelay<DeviceSelection> m_relay;
    std::shared_ptr<MainAppPreferences> m_preferences;
    std::vector<Device> m_seenDevices;
    kit::DisposeBag m_disposeBag;
};
