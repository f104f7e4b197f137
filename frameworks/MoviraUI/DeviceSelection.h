#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "frameworks/MoviraDatabase/Device.h"

// Which machines' activities the main window shows: all of them, or those of a set of devices
// named by their global identifiers. The device button edits it; the main program's settings
// keep it (MainAppPreferencesExtensions.h).
class DeviceSelection {
public:
    static DeviceSelection all() { return DeviceSelection(std::nullopt); }
    static DeviceSelection devices(std::set<std::int64_t> globalIDs) { return DeviceSelection(std::move(globalIDs)); }

    bool isAll() const { return !m_globalIDs; }
    // None for all devices.
    std::optional<std::set<std::int64_t>> const& globalIDs() const { return m_globalIDs; }

    // The known devices this selection names, by global identifier; every known device for all.
    // A named device that is not known is left out.
    std::vector<Device> matchingDevices(std::map<std::int64_t, Device> const& devicesByGlobalID) const;

    bool operator==(DeviceSelection const&) const = default;

private:
    explicit DeviceSelection(std::optional<std::set<std::int64_t>> globalIDs) : m_globalIDs(std::move(globalIDs)) { }
    std::optional<std::set<std::int64_t>> m_globalIDs;
};
