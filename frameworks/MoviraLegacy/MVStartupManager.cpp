#include "frameworks/MoviraLegacy/MVStartupManager.h"

#include "frameworks/MoviraLegacy/MVHelper.h"
#include "kit/desktop/LoginItems.h"
#include "kit/foundation/Log.h"

namespace {

std::optional<kit::LoginItem> currentHelperItem()
{
    auto executable = MVHelper::helperExecutablePath();
    if (!executable)
        return std::nullopt;
    kit::LoginItem item;
    item.identifier = MVHelper::kHelperBundleIdentifier;
    item.name = MVStartupManager::kLoginItemName;
    item.executable = *executable;
    return item;
}

}

bool MVStartupManager::shouldStartAtLogin()
{
    return kit::LoginItems::isEnabled(MVHelper::kHelperBundleIdentifier);
}

void MVStartupManager::setShouldStartAtLogin(bool startAtLogin)
{
    if (!startAtLogin) {
        auto removed = kit::LoginItems::disable(MVHelper::kHelperBundleIdentifier);
        if (!removed)
            kit::logWarning("Cannot stop the tracker from starting at login: {}", removed.error().message);
        return;
    }
    auto item = currentHelperItem();
    if (!item) {
        kit::logWarning("Cannot start the tracker at login: the tracker ({}) cannot be found",
            MVHelper::kHelperBundleIdentifier);
        return;
    }
    auto written = kit::LoginItems::enable(*item);
    if (!written)
        kit::logWarning("Cannot start the tracker at login: {}", written.error().message);
}

bool MVStartupManager::migrateInvalidHelperLoginItems()
{
    // A switched-off item stays as the user left it.
    if (!shouldStartAtLogin())
        return false;
    auto existing = kit::LoginItems::item(MVHelper::kHelperBundleIdentifier);
    auto current = currentHelperItem();
    if (!existing || !current || existing->executable == current->executable)
        return false;
    auto written = kit::LoginItems::enable(*current);
    if (!written) {
        kit::logWarning("Cannot repair the tracker's login item: {}", written.error().message);
        return false;
    }
    kit::logInfo("The tracker's login item now starts {} instead of {}", current->executable.string(),
        existing->executable.string());
    return true;
}
