#include "frameworks/MoviraUI/ProjectWrapperIcon.h"

#include "frameworks/MoviraLegacy/MVColorDrawingHelper.h"
#include "frameworks/MoviraUI/Appearance.h"

std::optional<kit::Image> icon(ProjectWrapper const& wrapper)
{
    if (!wrapper.backingEntity)
        return std::nullopt;
    auto color = Appearance::colors::forColorable(wrapper.backingEntity->color.value_or(""));
    return MVColorDrawingHelper::imageWithDotOfColor(color, kProjectIconDotSize);
}
