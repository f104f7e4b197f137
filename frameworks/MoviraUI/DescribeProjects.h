#pragma once

#include <optional>
#include <string>

#include "frameworks/MoviraUI/GroupingListElement.h"

// A short text naming the projects among selected grouping-list elements, for titles of the
// selection (a report's title, the scripting interface's current selection): "Website",
// "Website and Design", "Website and 2 other projects"; with `includeSubprojectCount`, the
// projects below them are counted too ("Client (+3 subprojects)"). Filters and group rows name
// no project; none when no element stands for a stored project.
std::optional<std::string> describeProjects(GroupingListElement::Elements const& elements, bool includeSubprojectCount);
