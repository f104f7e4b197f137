#include "frameworks/MoviraUI/ProductivityScore.h"

#include <algorithm>
#include <cmath>

#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "kit/foundation/Localization.h"

namespace {

struct RGB {
    double red, green, blue;
};

constexpr RGB kUnproductive { 0.85, 0.26, 0.22 };
constexpr RGB kNeutral { 0.93, 0.66, 0.16 };
constexpr RGB kProductive { 0.26, 0.68, 0.33 };

RGB mix(RGB a, RGB b, double fraction)
{
    return { a.red + (b.red - a.red) * fraction, a.green + (b.green - a.green) * fraction, a.blue + (b.blue - a.blue) * fraction };
}

}

ProductivityRatings productivityRatings(CombinedProjectsHolder const* projects)
{
    ProductivityRatings ratings;
    if (!projects)
        return ratings;
    for (auto const& [id, wrapper] : projects->wrappersByID()) {
        if (!wrapper.backingEntity || !std::isfinite(wrapper.backingEntity->productivityScore))
            continue;
        ratings[id] = std::clamp(wrapper.backingEntity->productivityScore, -1.0, 1.0);
    }
    return ratings;
}

std::optional<double> productivityScore(ItemDurations const& durations, ProductivityRatings const& ratings)
{
    if (!std::isfinite(durations.totalTime) || durations.totalTime <= 0)
        return std::nullopt;
    double weighted = 0;
    for (auto const& [item, seconds] : durations.concreteTimes) {
        if (item.kind != ItemDurations::Item::Kind::project || !std::isfinite(seconds))
            continue;
        auto rating = ratings.find(item.projectID);
        if (rating != ratings.end())
            weighted += rating->second * seconds;
    }
    return weighted / durations.totalTime;
}

std::string formatProductivityScore(double score)
{
    if (std::isnan(score))
        return "–";
    long percent = std::lround((std::clamp(score, -1.0, 1.0) + 1) / 2 * 100);
    return kit::localizedFormat(kit::localized("%ld%%", "A productivity score as the share of productive time."), percent);
}

kit::Color colorForProductivityScore(double score)
{
    if (std::isnan(score))
        return kit::Color::systemGray();
    score = std::clamp(score, -1.0, 1.0);
    auto rgb = score < 0 ? mix(kNeutral, kUnproductive, -score) : mix(kNeutral, kProductive, score);
    return kit::Color::rgb(rgb.red, rgb.green, rgb.blue);
}
