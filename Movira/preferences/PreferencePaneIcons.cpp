#include "Movira/preferences/PreferencePaneIcons.h"

#include "frameworks/MoviraUI/SymbolImages.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/ProcessInfo.h"

namespace {

constexpr kit::Size kToolbarIconSize { 32, 32 };

kit::Image imageOfIcon(kit::WorkspaceIcon const& icon)
{
    return kit::Image::fromFile(icon.path.string(), { icon.width, icon.height });
}

}

std::optional<kit::Image> preferencePaneSymbolIcon(std::string const& symbolName, std::string const& accessibilityDescription,
    std::function<std::optional<kit::Image>()> const& fallback)
{
    if (!kit::ProcessInfo::isOperatingSystemAtLeast(kSymbolImagesSystemVersion))
        return fallback ? fallback() : std::nullopt;
    return fromSystemSymbolName(symbolName, accessibilityDescription, std::nullopt, kit::FontWeight::Regular, CustomSymbolScale::Medium,
        SymbolFrame::Natural, fallback);
}

kit::Image standardImage(std::string const& name)
{
    return kit::Image::make(name, kToolbarIconSize);
}

kit::Image workspaceIconForFile(std::string const& path)
{
    return imageOfIcon(kit::Workspace::shared().iconForFile(path));
}

kit::Image workspaceIconForApplication(std::string const& bundleIdentifier)
{
    return imageOfIcon(kit::Workspace::shared().iconForApplication(bundleIdentifier));
}
