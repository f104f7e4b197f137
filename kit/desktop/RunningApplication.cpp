#include "kit/desktop/RunningApplication.h"

#include "kit/desktop/Workspace.h"

namespace kit {

std::shared_ptr<RunningApplication> RunningApplication::withProcessIdentifier(std::int32_t processIdentifier)
{
    for (auto& application : Workspace::shared().runningApplications()) {
        if (application->processIdentifier() == processIdentifier)
            return application;
    }
    return nullptr;
}

std::vector<std::shared_ptr<RunningApplication>> RunningApplication::withBundleIdentifier(
    std::string const& bundleIdentifier)
{
    std::vector<std::shared_ptr<RunningApplication>> result;
    for (auto& application : Workspace::shared().runningApplications()) {
        if (application->bundleIdentifier() == bundleIdentifier)
            result.push_back(application);
    }
    return result;
}

std::string RunningApplication::description() const
{
    return "<RunningApplication pid=" + std::to_string(processIdentifier()) + " "
        + bundleIdentifier().value_or("(no bundle identifier)") + ">";
}

}
