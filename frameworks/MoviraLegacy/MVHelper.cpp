#include "frameworks/MoviraLegacy/MVHelper.h"

#include <set>
#include <string>
#include <system_error>

#include <signal.h>
#include <unistd.h>

#include "kit/desktop/AXElement.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Process.h"

namespace {

// A tracker process that no desktop backend reports: found under /proc, described from there.
class TrackerProcess final : public kit::RunningApplication {
public:
    TrackerProcess(std::int32_t processIdentifier, std::filesystem::path processRoot)
        : m_processIdentifier(processIdentifier)
        , m_folder(std::move(processRoot) / std::to_string(processIdentifier))
    {
        std::error_code error;
        auto executable = std::filesystem::read_symlink(m_folder / "exe", error);
        if (!error && !executable.empty())
            m_executable = executable;
    }

    std::int32_t processIdentifier() const override { return m_processIdentifier; }
    std::optional<std::string> bundleIdentifier() const override { return MVHelper::kHelperBundleIdentifier; }
    // The tracker's bundle is the folder of its executable, as for the running program itself.
    std::optional<std::filesystem::path> bundleURL() const override
    {
        return m_executable ? std::optional(m_executable->parent_path()) : std::nullopt;
    }
    std::optional<std::filesystem::path> executableURL() const override { return m_executable; }
    std::optional<std::string> localizedName() const override { return std::string("Movira Tracker"); }
    kit::ApplicationActivationPolicy activationPolicy() const override { return kit::ApplicationActivationPolicy::Accessory; }
    bool isTerminated() const override
    {
        std::error_code error;
        return !std::filesystem::exists(m_folder, error);
    }
    // The tracker quits through its own quit flow on SIGTERM.
    bool terminate() const override { return !isTerminated() && ::kill(m_processIdentifier, SIGTERM) == 0; }

private:
    std::int32_t m_processIdentifier;
    std::filesystem::path m_folder;
    std::optional<std::filesystem::path> m_executable;
};

kit::Status startThroughWorkspace()
{
    auto launched = kit::Workspace::shared().launchApplication(MVHelper::kHelperBundleIdentifier);
    if (!launched)
        return launched.error();
    return {};
}

kit::Status startBesideMainProgram()
{
    if (!MVHelper::runningHelpers().empty())
        return {};
    auto executable = MVHelper::helperExecutableBesideMainProgram();
    if (!executable)
        return kit::Error("the tracker's executable is not beside the main program");
    auto launched = kit::Process::launchDetached({ .executable = *executable });
    if (!launched)
        return launched.error();
    kit::logInfo("Started the tracker {} (process {})", executable->string(), launched.value());
    return {};
}

}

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

kit::Status MVHelper::startHelper()
{
    auto started = kit::WorkspaceBackend::isInstalled() ? startThroughWorkspace() : startBesideMainProgram();
    if (!started)
        kit::logWarning("Cannot start the tracker: {}", started.error().message);
    return started;
}

std::vector<std::shared_ptr<kit::RunningApplication>> MVHelper::runningHelpers(std::filesystem::path const& processRoot)
{
    std::vector<std::shared_ptr<kit::RunningApplication>> running;
    std::set<std::int32_t> listed;
    for (auto& application : kit::RunningApplication::withBundleIdentifier(kHelperBundleIdentifier)) {
        if (application->isTerminated())
            continue;
        listed.insert(application->processIdentifier());
        running.push_back(std::move(application));
    }
    auto lockFile = kit::Paths::dataFolder() / kHelperLockFileName;
    for (int identifier : kit::Process::processesHoldingFileOpen(kHelperExecutableName, lockFile, processRoot)) {
        if (!listed.contains(identifier))
            running.push_back(std::make_shared<TrackerProcess>(identifier, processRoot));
    }
    return running;
}

std::optional<std::filesystem::path> MVHelper::helperExecutableBesideMainProgram()
{
    auto mainExecutable = kit::Bundle::main().executablePath();
    if (!mainExecutable)
        return std::nullopt;
    auto folder = mainExecutable->parent_path();
    for (auto const& candidate : { folder / kHelperExecutableName, folder.parent_path() / kHelperExecutableName / kHelperExecutableName }) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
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
