#pragma once

#include <filesystem>
#include <iostream>
#include <string>

// Diagnostics for support, run from a terminal ("--dumpApplicationWindows" and
// "--dumpApplicationIcon" followed by an application): what the accessibility interface shows
// of an application's windows, and a copy of an application's icon file. Class operations
// only; both print to `out`, one item a line, and answer whether they found what they looked
// for, so that the program can end with a failure status after the message.
class AccessibilityDumper {
public:
    AccessibilityDumper() = delete;

    // Where icons are copied: the user's documents folder followed by this.
    static constexpr auto kAppIconsSubfolder = "Movira/AppIcons";

    // The main, focused and other windows of the first running application with this bundle
    // identifier, each as an accessibility tree followed by its web areas.
    static bool dumpWindowsForApplicationWithBundleIdentifier(std::string const& bundleIdentifier, std::ostream& out = std::cout);
    // Copies the icon file of the application with this bundle identifier (or, failing that,
    // this name) into the documents folder as "<identifier> <name>.icns"; prints only failures.
    static bool dumpIconForApplicationWithPossibleBundleIdentifier(std::string const& identifierOrName, std::ostream& out = std::cout);

    // The file name an icon is copied under, with every character a file name cannot hold
    // replaced, so that another program's identifier or name can never point outside the folder.
    static std::string iconFileName(std::string const& bundleIdentifier, std::string const& name);
    static std::filesystem::path appIconsFolder();
};
