#include "frameworks/MoviraUI/DeviceSelection.h"

std::vector<Device> DeviceSelection::matchingDevices(std::map<std::int64_t, Device> const& devicesByGlobalID) const
{
    std::vector<Device> devices;
    for (auto const& [globalID, device] : devicesByGlobalID) {
        if (!m_globalIDs || m_globalIDs->contains(globalID))
            devices.push_back(device);
    }
    return devices;
}
