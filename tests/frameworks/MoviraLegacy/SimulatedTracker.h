#pragma once

#include <filesystem>
#include <fstream>
#include <memory>

#include "frameworks/MoviraLegacy/MVHelper.h"
#include "kit/desktop/SimulatedDesktop.h"

// Installs the tracker on a simulated desktop, with a bundle folder on disk whose Info.json names
// its executable, as an installed copy of the tracker has.
inline std::shared_ptr<kit::SimulatedApplication> installTracker(kit::SimulatedDesktop& desktop,
    std::filesystem::path const& bundleFolder, kit::SimulatedDesktop::InitialState state)
{
    std::filesystem::create_directories(bundleFolder);
    std::ofstream(bundleFolder / "Info.json")
        << R"({"CFBundleIdentifier": "info.quenfold.MoviraHelper", "CFBundleExecutable": "MoviraHelper"})";
    kit::SimulatedApplication::Description description;
    description.processIdentifier = 900;
    description.bundleIdentifier = MVHelper::kHelperBundleIdentifier;
    description.name = "Movira Tracker";
    description.executable = bundleFolder / "MoviraHelper";
    description.bundlePath = bundleFolder;
    return desktop.addApplication(description, state);
}
