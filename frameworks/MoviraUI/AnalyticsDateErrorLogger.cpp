#include "frameworks/MoviraUI/AnalyticsDateErrorLogger.h"

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "kit/foundation/Log.h"

std::shared_ptr<AnalyticsDateErrorLogger> const& AnalyticsDateErrorLogger::sharedInstance()
{
    static auto const instance = std::make_shared<AnalyticsDateErrorLogger>(Private {});
    return instance;
}

void AnalyticsDateErrorLogger::logDateError(std::string const& context, std::optional<kit::Date> const& date) const
{
    AnalyticsWrapper::Attributes attributes { { kContextAttribute, context } };
    if (date) {
        auto text = date->iso8601();
        attributes[kDateAttribute] = text;
        kit::logWarning("Date error in the date-range picker ({}): {}", context, text);
    } else {
        kit::logWarning("Date error in the date-range picker ({})", context);
    }
    AnalyticsWrapper::logEvent(kDateErrorEvent, attributes);
}
