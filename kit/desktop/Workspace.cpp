#include "kit/desktop/Workspace.h"

#include "kit/desktop/BackendSlot.h"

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

}
