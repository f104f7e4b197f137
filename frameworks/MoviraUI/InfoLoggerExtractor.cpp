#include "frameworks/MoviraUI/InfoLoggerExtractor.h"

#include <utility>

#include "frameworks/MoviraUI/InfoLoggerCallDetector.h"

InfoLoggerExtractor::TickCapture InfoLoggerExtractor::captureTick(InfoLoggerCallDetector* callDetector)
{
    auto activity = getCurrentActivity();
    if (activity)
        callInfoExtractorFor(*activity);
    return withCallStatus(std::move(activity), callDetector);
}

InfoLoggerExtractor::TickCapture InfoLoggerExtractor::withCallStatus(std::shared_ptr<MVActivity> activity,
    InfoLoggerCallDetector* callDetector)
{
    if (!callDetector)
        return { std::move(activity), false };
    callDetector->updateCallStatusForActivity(activity.get());
    return { std::move(activity), callDetector->hasRunningCall() };
}
