#include "Movira/app/TrackerLauncher.h"

#include <algorithm>

#include <fmt/format.h>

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

using Report = TrackerLauncher::Report;

void start(Report& report)
{
    auto started = MVHelper::startHelper();
    report.state = started ? Report::State::Started : Report::State::NotStarted;
    report.failure = started ? std::string() : started.error().message;
}

void startOnceTerminated(Applications quitting, kit::Date deadline, std::shared_ptr<Report> report)
{
    if (allTerminated(quitting)) {
        start(*report);
        return;
    }
    if (kit::Date::now() >= deadline) {
        kit::logWarning("{} of the trackers asked to quit still run after {} s; the tracker is started all the same",
            std::count_if(quitting.begin(), quitting.end(), [](auto const& application) { return !application->isTerminated(); }),
            TrackerLauncher::kMaximumQuitWait);
        start(*report);
        return;
    }
    kit::MainQueue::asyncAfter(TrackerLauncher::kQuitPollInterval, [quitting = std::move(quitting), deadline, report]() mutable {
        startOnceTerminated(std::move(quitting), deadline, std::move(report));
    });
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

std::shared_ptr<TrackerLauncher::Report const> TrackerLauncher::startHelperAfterLaunch(bool migrated)
{
    auto report = std::make_shared<Report>();
    auto current = runningCurrentHelpers();
    if (!migrated) {
        if (current.empty())
            start(*report);
        return report;
    }
    for (auto const& application : current)
        application->terminate();
    report->state = Report::State::WaitingForQuit;
    report->askedToQuit = current.size();
    startOnceTerminated(std::move(current), kit::Date::now().addingTimeInterval(kMaximumQuitWait), report);
    return report;
}

std::string TrackerLauncher::Report::description() const
{
    std::string quit = askedToQuit == 0 ? std::string() : fmt::format(" after asking {} to quit", askedToQuit);
    switch (state) {
    case State::CurrentTrackerRuns:
        return "already running";
    case State::WaitingForQuit:
        return fmt::format("waiting for {} to quit", askedToQuit);
    case State::Started:
        return "started" + quit;
    case State::NotStarted:
        return "not started" + quit + ": " + failure;
    }
    return {};
}
