#pragma once

#include <functional>
#include <optional>
#include <string>

#include "kit/foundation/ProcessInfo.h"
#include "kit/ui/Image.h"

// The platform's standard images that some panes fall back on.
constexpr auto kImageNamePreferencesGeneral = "NSPreferencesGeneral";
constexpr auto kImageNameAdvanced = "NSAdvanced";

// The first system version with symbol images; before it panes show their older images.
constexpr kit::OperatingSystemVersion kSymbolImagesSystemVersion { 11, 0, 0 };

// A pane's toolbar icon from a system symbol, described by the pane's title, at regular
// weight; `fallback` is asked only where the system offers no symbol images.
std::optional<kit::Image> preferencePaneSymbolIcon(std::string const& symbolName, std::string const& accessibilityDescription,
    std::function<std::optional<kit::Image>()> const& fallback);

// One of the platform's standard images (always present).
kit::Image standardImage(std::string const& name);
// The desktop's icon of a file, or of the installed application with a bundle identifier.
kit::Image workspaceIconForFile(std::string const& path);
kit::Image workspaceIconForApplication(std::string const& bundleIdentifier);
