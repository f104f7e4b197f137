#include "Movira/layouts/TeamsLayout.h"

#include "kit/foundation/Localization.h"

std::shared_ptr<TeamsLayout> TeamsLayout::make()
{
    return std::make_shared<TeamsLayout>();
}

std::string TeamsLayout::title() const
{
    return kit::localized("Teams", "Title for the Teams section.");
}

std::optional<kit::Image> TeamsLayout::tabBarIcon() const
{
    return kit::Image::named("person.2_16_medium_medium");
}

bool TeamsLayout::mayShowTimeline() const
{
    return false;
}
