#include "frameworks/MoviraLegacy/MVHelper.h"

#include <string>
#include <system_error>

#include "kit/desktop/AXElement.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"

bool MVHelper::accessibilityAvailable()
{
    return kit::AXElement::isProcessTrusted();
}

void MVHelper::openAccessibilityPreferencePane()
{
    auto opened = kit::Workspace::shared().openURL(kAccessibilitySettingsURL);
    if (!opened)
        kit::logWarning("Cannot open the accessibility settings: {}", opened.error().message);
}

std::optional<std::filesystem::path> MVHelper::helperExecutablePath()
{
    auto main = kit::Bundle::main();
    if (main.bundleIdentifier() == kHelperBundleIdentifier)
        return main.executablePath();
    auto installed = kit::Workspace::shared().pathForApplication(kHelperBundleIdentifier);
    if (!installed)
        return std::nullopt;
    auto bundle = kit::Bundle::atPath(*installed);
    if (!bundle)
        return std::nullopt;
    return bundle->executablePath();
}

void MVHelper::registerHelper()
{
    if (!kit::Workspace::shared().pathForApplication(kHelperBundleIdentifier))
        kit::logWarning("The tracker ({}) is not installed where the desktop can find it; it cannot be started",
            kHelperBundleIdentifier);
}

void MVHelper::startHelper()
{
    auto launched = kit::Workspace::shared().launchApplication(kHelperBundleIdentifier);
    if (!launched)
        kit::logWarning("Cannot start the tracker: {}", launched.error().message);
}

std::vector<std::shared_ptr<kit::RunningApplication>> MVHelper::runningHelpers()
{
    std::vector<std::shared_ptr<kit::RunningApplication>> running;
    for (auto& application : kit::RunningApplication::withBundleIdentifier(kHelperBundleIdentifier)) {
        if (!application->isTerminated())
            running.push_back(std::move(application));
    }
    return running;
}

std::optional<std::filesystem::path> MVHelper::getPathForProcess(std::int32_t processIdentifier)
{
    if (auto application = kit::RunningApplication::withProcessIdentifier(processIdentifier)) {
        if (auto executable = application->executableURL())
            return executable;
    }
    // Processes that are no applications (renderers, helpers holding power assertions).
    if (processIdentifier <= 0)
        return std::nullopt;
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/" + std::to_string(processIdentifier) + "/exe", error);
    if (error || path.empty())
        return std::nullopt;
    return path;
}
