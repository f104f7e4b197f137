#include "frameworks/MoviraUI/GraphDataHolder.h"

#include "kit/foundation/Localization.h"

std::string GraphEmptyMessage::noData()
{
    return kit::localized("No data", "Shown in place of a chart or a metric when the range holds no time.");
}
