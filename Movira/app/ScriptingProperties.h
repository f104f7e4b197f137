#pragma once

#include <string>

// The application object's read-only properties for scripts, computed afresh from the main
// window's project list on every read.
constexpr auto kTitleOfCurrentSelectionKey = "titleOfCurrentSelection";
constexpr auto kLinkToCurrentSelectionKey = "linkToCurrentSelection";

// What the project list's selection (or its clicked row) names; the localized "(Unknown)" when
// there is no main window or nothing names a project.
std::string titleOfCurrentSelection();
// The project link that selects the same projects again; the bare link prefix without a main
// window or selected projects.
std::string linkToCurrentSelection();

// Registers GetURLCommand and the two properties with the scripting registry.
void registerMainProgramScripting();
