#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "frameworks/MoviraDatabase/ItemDurations.h"
#include "kit/ui/Color.h"

class CombinedProjectsHolder;

// The productivity rating of each project that has one, from -1 to 1. A rating that is not a
// finite number counts as absent; one outside -1 to 1 is held to the nearest end.
using ProductivityRatings = std::unordered_map<std::int64_t, double>;
ProductivityRatings productivityRatings(CombinedProjectsHolder const* projects);

// The time-weighted average of the ratings: sum of rating x seconds over the total time, where
// unassigned time and projects without a rating count with 0. None when there is no time.
std::optional<double> productivityScore(ItemDurations const& durations, ProductivityRatings const& ratings);

// "75%": the score from -1 to 1 read as the share of productive time (-1 is 0 %, 1 is 100 %);
// scores beyond the ends are held to them, and a score that is not a number gives "–".
std::string formatProductivityScore(double score);
// Red at -1 through amber at 0 to green at 1; grey for a score that is not a number.
kit::Color colorForProductivityScore(double score);
