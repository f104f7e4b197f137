#include "Movira/layouts/DetailLayout.h"

#include "kit/foundation/Localization.h"

std::shared_ptr<DetailLayout> DetailLayout::make()
{
    return std::make_shared<DetailLayout>();
}

std::string DetailLayout::title() const
{
    return kit::localized("Activities", "Title for the Details section.");
}

std::optional<kit::Image> DetailLayout::tabBarIcon() const
{
    return kit::Image::named("waveform.path.ecg_16_regular_medium");
}

bool DetailLayout::mayShowTimeline() const
{
    return true;
}
