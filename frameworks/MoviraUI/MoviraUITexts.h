#pragma once

#include <string>

#include "kit/foundation/DateFormatter.h"

// Texts that many screens share, in the current language.

// The heading of an empty screen.
std::string noDataHeading();
// Why an empty screen is empty when nothing was tracked in the shown range.
std::string noActivitiesInCurrentDateRangeMessage();
// The entry that stands for "no project" in project menus.
std::string noProjectTitle();
// The title of the user's own (not a team's) projects.
std::string personalProjectsTitle();
// The group of time that belongs to no project, in parentheses as lists show it, and bare as
// chart legends show it.
std::string unassignedProjectTitle();
std::string unassignedProjectTitleWithoutParentheses();

// A formatter of dates in the current locale's medium style ("Dec 26, 2026"), without the time.
kit::DateFormatter mediumDate();
