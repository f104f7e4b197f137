#include "frameworks/MoviraUI/UpdateHandler.h"

#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/ui/Alert.h"

std::shared_ptr<UpdateHandler> const& UpdateHandler::sharedInstance()
{
    static std::shared_ptr<UpdateHandler> const instance = std::make_shared<UpdateHandler>(Private());
    return instance;
}

UpdateHandler::UpdateHandler(Private)
{
    resetForTesting();
}

void UpdateHandler::resetForTesting()
{
    m_updater = std::make_shared<PackageManagedUpdater>();
    m_userDriver = std::make_shared<AlertUserDriver>();
}

UpdateHandler::CheckResult UpdateHandler::PackageManagedUpdater::check(bool userInitiated)
{
    CheckResult result;
    result.date = kit::Date::now();
    result.userInitiated = userInitiated;
    result.message = kit::localized("No update server is configured. Movira is updated through your system's packages.",
        "Answer of an update check in a build without an update server.");
    m_lastCheck = result;
    kit::logInfo("Update check: {}", result.message);
    return result;
}

void UpdateHandler::PackageManagedUpdater::checkForUpdatesInBackground()
{
    check(false);
}

void UpdateHandler::PackageManagedUpdater::checkForUpdates()
{
    auto result = check(true);
    if (auto driver = UpdateHandler::sharedInstance()->userDriver())
        driver->showUpdateCheckResult(result);
}

void UpdateHandler::AlertUserDriver::showUpdateCheckResult(CheckResult const& result)
{
    if (!kit::Alert::presenter())
        return;
    auto alert = kit::Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Informational);
    alert->setMessageText(kit::localized("Check for Updates", "Title of the alert that answers an update check."));
    alert->setInformativeText(result.message);
    alert->runModal();
}
