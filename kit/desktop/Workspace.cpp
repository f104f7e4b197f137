#include "kit/desktop/Workspace.h"

#include "kit/desktop/BackendSlot.h"
#include "kit/foundation/URL.h"

namespace kit {

namespace {

class EmptyWorkspace final : public WorkspaceBackend {
public:
    std::shared_ptr<RunningApplication> frontmostApplication() override { return nullptr; }
    std::vector<std::shared_ptr<RunningApplication>> runningApplications() override { return {}; }
    Result<std::shared_ptr<RunningApplication>> launchApplication(std::string const& bundleIdentifier) override
    {
        return Error("no application with the bundle identifier " + bundleIdentifier + " is installed");
    }
    Status openURL(std::string const& url) override { return Error("no program can open " + url); }
    std::optional<std::filesystem::path> pathForApplication(std::string const&) override { return std::nullopt; }
    std::optional<std::filesystem::path> fullPathForApplication(std::string const&) override { return std::nullopt; }
};

detail::BackendSlot<WorkspaceBackend>& slot()
{
    static detail::BackendSlot<WorkspaceBackend> instance(std::make_shared<EmptyWorkspace>());
    return instance;
}

}

Workspace::Workspace() = default;

Workspace& Workspace::shared()
{
    static Workspace instance;
    return instance;
}

std::shared_ptr<RunningApplication> Workspace::frontmostApplication() const
{
    return WorkspaceBackend::current()->frontmostApplication();
}

std::vector<std::shared_ptr<RunningApplication>> Workspace::runningApplications() const
{
    return WorkspaceBackend::current()->runningApplications();
}

Result<std::shared_ptr<RunningApplication>> Workspace::launchApplication(std::string const& bundleIdentifier) const
{
    return WorkspaceBackend::current()->launchApplication(bundleIdentifier);
}

Status Workspace::openURL(std::string const& url) const
{
    return WorkspaceBackend::current()->openURL(url);
}

std::optional<std::filesystem::path> Workspace::pathForApplication(std::string const& bundleIdentifier) const
{
    return WorkspaceBackend::current()->pathForApplication(bundleIdentifier);
}

std::optional<std::filesystem::path> Workspace::fullPathForApplication(std::string const& name) const
{
    return WorkspaceBackend::current()->fullPathForApplication(name);
}

void WorkspaceBackend::install(std::shared_ptr<WorkspaceBackend> backend)
{
    slot().install(std::move(backend));
}

std::shared_ptr<WorkspaceBackend> WorkspaceBackend::current()
{
    return slot().current();
}

bool WorkspaceBackend::isInstalled()
{
    return slot().isInstalled();
}

Status WorkspaceBackend::activateFileViewerSelectingURLs(std::vector<std::string> const&)
{
    return Error("no file viewer runs on this desktop");
}

WorkspaceIcon WorkspaceBackend::iconForFile(std::filesystem::path const& path)
{
    return WorkspaceIcon { path };
}

Status Workspace::activateFileViewerSelectingURLs(std::vector<std::string> const& urls) const
{
    for (auto const& url : urls) {
        if (url.rfind("file://", 0) != 0)
            return Error(url + " is not a file URL");
    }
    return WorkspaceBackend::current()->activateFileViewerSelectingURLs(urls);
}

Status Workspace::selectFile(std::filesystem::path const& path, std::filesystem::path const& rootFolder) const
{
    if (path.empty() || !path.is_absolute())
        return Error("a file to reveal needs an absolute path");
    // The viewer opens at the file's own folder whatever the root; only the selection is kept.
    (void)rootFolder;
    return activateFileViewerSelectingURLs({ URL::fileURL(path.string()).absoluteString() });
}

WorkspaceIcon Workspace::iconForFile(std::filesystem::path const& path) const
{
    return WorkspaceBackend::current()->iconForFile(path);
}

WorkspaceIcon Workspace::iconForApplication(std::string const& bundleIdentifier) const
{
    auto path = pathForApplication(bundleIdentifier);
    return iconForFile(path ? *path : std::filesystem::path("/"));
}

}
