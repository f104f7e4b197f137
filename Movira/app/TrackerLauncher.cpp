#include "Movira/app/TrackerLauncher.h"

#include <algorithm>

#include "frameworks/MoviraLegacy/MVHelper.h"
#include "kit/desktop/RunningApplication.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"

namespace {

using Applications = std::vector<std::shared_ptr<kit::RunningApplication>>;

bool isCurrentTracker(kit::RunningApplication const& application)
{
    auto bundleURL = application.bundleURL();
    if (!bundleURL)
        return false;
    auto bundle = kit::Bundle::atPath(*bundleURL);
    if (!bundle)
        return false;
    auto version = bundle->objectForInfoDictionaryKey(kit::Bundle::kShortVersionKey).asText();
    return version && !version->starts_with("1.");
}

bool allTerminated(Applications const& applications)
{
    return std::all_of(applications.begin(), applications.end(), [](auto const& application) { return application->isTerminated(); });
}

void startOnceTerminated(Applications quitting, kit::Date deadline)
{
    if (allTerminated(quitting)) {
        MVHelper::startHelper();
        return;
    }
    if (kit::Date::now() >= deadline) {
        kit::logWarning("{} of the trackers asked to quit still run after {} s; the tracker is started all the same",
            std::count_if(quitting.begin(), quitting.end(), [](auto const& application) { return !application->isTerminated(); }),
            TrackerLauncher::kMaximumQuitWait);
        MVHelper::startHelper();
        return;
    }
    kit::MainQueue::asyncAfter(TrackerLauncher::kQuitPollInterval,
        [quitting = std::move(quitting), deadline]() mutable { startOnceTerminated(std::move(quitting), deadline); });
}

}

std::vector<std::shared_ptr<kit::RunningApplication>> TrackerLauncher::runningCurrentHelpers()
{
    Applications current;
    for (auto& application : MVHelper::runningHelpers()) {
        if (isCurrentTracker(*application))
            current.push_back(std::move(application));
    }
    return current;
}

void TrackerLauncher::startHelperAfterLaunch(bool migrated)
{
    auto current = runningCurrentHelpers();
    if (!migrated) {
        if (current.empty())
            MVHelper::startHelper();
        return;
    }
    for (auto const& application : current)
        application->terminate();
    startOnceTerminated(std::move(current), kit::Date::now().addingTimeInterval(kMaximumQuitWait));
}
