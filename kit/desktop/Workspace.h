#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/desktop/RunningApplication.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Result.h"

namespace kit {

// Posted on the workspace's notification centre when another application came to the front;
// the user info holds the application under kWorkspaceApplicationKey.
constexpr auto kWorkspaceDidActivateApplicationNotification = "NSWorkspaceDidActivateApplicationNotification";
// Posted when the user switched to another space (virtual desktop).
constexpr auto kWorkspaceActiveSpaceDidChangeNotification = "NSWorkspaceActiveSpaceDidChangeNotification";
constexpr auto kWorkspaceApplicationKey = "NSWorkspaceApplicationKey";

// What the workspace asks of the desktop it runs on.
class WorkspaceBackend {
public:
    virtual ~WorkspaceBackend() = default;
    virtual std::shared_ptr<RunningApplication> frontmostApplication() = 0;
    // In launch order.
    virtual std::vector<std::shared_ptr<RunningApplication>> runningApplications() = 0;
    virtual Result<std::shared_ptr<RunningApplication>> launchApplication(std::string const& bundleIdentifier) = 0;
    virtual Status openURL(std::string const& url) = 0;
    virtual std::optional<std::filesystem::path> pathForApplication(std::string const& bundleIdentifier) = 0;
    virtual std::optional<std::filesystem::path> fullPathForApplication(std::string const& name) = 0;

    // nullptr puts back the default, a desktop without programs.
    static void install(std::shared_ptr<WorkspaceBackend> backend);
    static std::shared_ptr<WorkspaceBackend> current();
};

// The desktop's view of programs: which one is in front, which ones run, launching programs
// and opening URLs. Changes arrive on its own notification centre, which is distinct from the
// default centre as on the desktop. The backend is installed once per process; without one
// the workspace knows no programs (WorkspaceBackend::install).
class Workspace {
public:
    static Workspace& shared();

    std::shared_ptr<RunningApplication> frontmostApplication() const;
    std::vector<std::shared_ptr<RunningApplication>> runningApplications() const;
    // Starts the installed application with this bundle identifier, or gives the running one.
    Result<std::shared_ptr<RunningApplication>> launchApplication(std::string const& bundleIdentifier) const;
    // Opens a URL with the program that handles its scheme.
    Status openURL(std::string const& url) const;
    // The installed application bundle with this identifier, or named so ("Safari" or "Safari.app").
    std::optional<std::filesystem::path> pathForApplication(std::string const& bundleIdentifier) const;
    std::optional<std::filesystem::path> fullPathForApplication(std::string const& name) const;

    NotificationCenter& notificationCenter() { return m_notificationCenter; }

private:
    Workspace();
    NotificationCenter m_notificationCenter;
};

}
