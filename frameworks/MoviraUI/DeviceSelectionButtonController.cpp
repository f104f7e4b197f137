#include "frameworks/MoviraUI/DeviceSelectionButtonController.h"

#include <algorithm>
#include <set>

#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/MenuItem.h"

std::shared_ptr<DeviceSelectionButtonController> DeviceSelectionButtonController::make(std::shared_ptr<PotentiallyMutableDatabase> db,
    std::shared_ptr<kit::Button> managedButton, kit::rx::BehaviorRelay<DeviceSelection> deviceSelectionRelay,
    kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> prefilteredAppActivities, std::shared_ptr<MainAppPreferences> preferences)
{
    auto controller = std::make_shared<DeviceSelectionButtonController>(std::move(db), std::move(managedButton),
        std::move(deviceSelectionRelay), std::move(preferences));
    controller->start(std::move(prefilteredAppActivities));
    return controller;
}

DeviceSelectionButtonController::DeviceSelectionButtonController(std::shared_ptr<PotentiallyMutableDatabase> db,
    std::shared_ptr<kit::Button> managedButton, kit::rx::BehaviorRelay<DeviceSelection> deviceSelectionRelay,
    std::shared_ptr<MainAppPreferences> preferences)
    : m_db(std::move(db))
    , m_button(std::move(managedButton))
    , m_relay(std::move(deviceSelectionRelay))
    , m_preferences(std::move(preferences))
{
    addAction(kChooseDeviceAction, [this](std::shared_ptr<kit::Object> const& sender) {
        auto item = std::dynamic_pointer_cast<kit::MenuItem>(sender);
        if (auto selection = item ? std::any_cast<DeviceSelection>(&item->representedObject()) : nullptr)
            choose(*selection);
    });
    addAction(kShowMenuAction, [this](std::shared_ptr<kit::Object> const&) {
        if (m_button)
            m_button->popUpContextMenu(makeMenu());
    });
}

void DeviceSelectionButtonController::start(kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> prefilteredAppActivities)
{
    if (m_button) {
        m_button->setTarget(weakAs<kit::Object>());
        m_button->setAction(kShowMenuAction);
    }
    auto weak = weakAs<DeviceSelectionButtonController>();
    prefilteredAppActivities
        .subscribe([weak](TimelineHolder<AppActivityWithStrings> const& activities) {
            auto self = weak.lock();
            if (!self)
                return;
            std::set<std::int64_t> seen;
            for (auto const& activity : activities.activities())
                if (activity.activity.deviceID)
                    seen.insert(*activity.activity.deviceID);
            auto devices = Device::fetchAll(*self->m_db);
            self->m_seenDevices.clear();
            if (devices)
                for (auto const& device : *devices)
                    if (seen.contains(device.id))
                        self->m_seenDevices.push_back(device);
            std::stable_sort(self->m_seenDevices.begin(), self->m_seenDevices.end(),
                [](Device const& a, Device const& b) { return a.name < b.name; });
            self->updateButton();
        })
        .disposedBy(m_disposeBag);
    m_relay.asObservable()
        .subscribe([weak](DeviceSelection const&) {
            if (auto self = weak.lock())
                self->updateButton();
        })
        .disposedBy(m_disposeBag);
}

void DeviceSelectionButtonController::updateButton()
{
    if (!m_button)
        return;
    m_button->setHidden(m_seenDevices.size() < 2);
    auto const selection = m_relay.value();
    std::vector<Device> chosen;
    for (auto const& device : m_seenDevices)
        if (!selection.isAll() && selection.globalIDs()->contains(device.id))
            chosen.push_back(device);
    if (selection.isAll() || chosen.empty())
        m_button->setTitle(kit::localized("All Devices", "Title of the device button when activities of every device show."));
    else if (chosen.size() == 1)
        m_button->setTitle(chosen.front().name);
    else
        m_button->setTitle(std::to_string(chosen.size()) + " " + kit::localized("Devices", "Title of the device button after the count of chosen devices."));
}

DeviceSelection DeviceSelectionButtonController::toggled(std::int64_t deviceID) const
{
    auto ids = m_relay.value().globalIDs().value_or(std::set<std::int64_t> {});
    if (!ids.erase(deviceID))
        ids.insert(deviceID);
    return ids.empty() ? DeviceSelection::all() : DeviceSelection::devices(std::move(ids));
}

std::shared_ptr<kit::Menu> DeviceSelectionButtonController::makeMenu() const
{
    auto menu = kit::Menu::make();
    auto const selection = m_relay.value();
    auto target = std::const_pointer_cast<DeviceSelectionButtonController>(
        std::static_pointer_cast<DeviceSelectionButtonController const>(shared_from_this()));
    auto all = menu->addItem(kit::localized("All Devices", "Menu item of the device button that shows every device."), kChooseDeviceAction);
    all->setTarget(target);
    all->setRepresentedObject(DeviceSelection::all());
    all->setState(selection.isAll() ? kit::ControlStateValue::On : kit::ControlStateValue::Off);
    for (auto const& device : m_seenDevices) {
        auto item = menu->addItem(device.name, kChooseDeviceAction);
        item->setTarget(target);
        item->setRepresentedObject(toggled(device.id));
        auto const isChosen = !selection.isAll() && selection.globalIDs()->contains(device.id);
        item->setState(isChosen ? kit::ControlStateValue::On : kit::ControlStateValue::Off);
    }
    return menu;
}

void DeviceSelectionButtonController::choose(DeviceSelection const& selection)
{
    if (m_preferences)
        setDeviceSelection(*m_preferences, selection);
    m_relay.accept(selection);
}
