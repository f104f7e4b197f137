#include "Movira/layouts/ReportsLayout.h"

#include "kit/foundation/Localization.h"

std::shared_ptr<ReportsLayout> ReportsLayout::make()
{
    return std::make_shared<ReportsLayout>();
}

std::string ReportsLayout::title() const
{
    return kit::localized("Reports", "Title for the Reports section.");
}

std::optional<kit::Image> ReportsLayout::tabBarIcon() const
{
    return kit::Image::named("doc.plaintext_16_regular_medium");
}

bool ReportsLayout::mayShowTimeline() const
{
    return true;
}
