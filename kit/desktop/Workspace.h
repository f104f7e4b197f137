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

// The icon the desktop shows for a file or an application bundle, as a value: the file it
// stands for and the size it is drawn at. The user-interface layer makes an image of it.
struct WorkspaceIcon {
    std::filesystem::path path;
    double width = 32;
    double height = 32;
    bool operator==(WorkspaceIcon const&) const = default;
};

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
    // Shows the files in the desktop's file viewer, selected; the default refuses.
    virtual Status activateFileViewerSelectingURLs(std::vector<std::string> const& urls);
    // The default is the icon of the path itself.
    virtual WorkspaceIcon iconForFile(std::filesystem::path const& path);

    // nullptr puts back the default, a desktop without programs.
    static void install(std::shared_ptr<WorkspaceBackend> backend);
    static std::shared_ptr<WorkspaceBackend> current();
    // Whether a desktop's backend is installed (else the default knows no programs).
    static bool isInstalled();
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
    // Opens the file viewer with these file URLs selected (each a "file:" URL).
    Status activateFileViewerSelectingURLs(std::vector<std::string> const& urls) const;
    // Reveals one file; with a root, the viewer opens at that folder.
    Status selectFile(std::filesystem::path const& path, std::filesystem::path const& rootFolder = {}) const;
    // The icon of a file or folder, and of the installed application with a bundle identifier
    // (the icon of "/" when none is installed, as the desktop answers for a missing file).
    WorkspaceIcon iconForFile(std::filesystem::path const& path) const;
    WorkspaceIcon iconForApplication(std::string const& bundleIdentifier) const;

    NotificationCenter& notificationCenter() { return m_notificationCenter; }

private:
    Workspace();
    NotificationCenter m_notificationCenter;
};

}
