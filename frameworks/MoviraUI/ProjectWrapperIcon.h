#pragma once

#include <optional>

#include "frameworks/MoviraDatabase/ProjectWrapper.h"
#include "kit/ui/Image.h"

// The image beside a project's title in lists and panes: a dot in the project's colour (the
// unassigned colour when it has none or an unreadable one); none for a wrapper that stands for
// no project.
inline constexpr double kProjectIconDotSize = 10;
std::optional<kit::Image> icon(ProjectWrapper const& wrapper);
