#include "MoviraHelper/app/TrackerBus.h"

#include "MoviraHelper/app/MVPauseTrackingCommand.h"
#include "MoviraHelper/app/MVResumeTrackingCommand.h"
#include "frameworks/MoviraLegacy/MVHelper.h"

std::vector<kit::BusMethod> TrackerBus::scriptMethods()
{
    return {
        kit::BusMethod::scriptCommand(kPauseTrackingMethod, "d", MVPauseTrackingCommand::kCommandName,
            { MVPauseTrackingCommand::kSecondsArgumentKey }),
        kit::BusMethod::scriptCommand(kResumeTrackingMethod, "", MVResumeTrackingCommand::kCommandName),
    };
}

std::unique_ptr<kit::SingleInstance> TrackerBus::start()
{
    return kit::SingleInstance::start({ .bundleIdentifier = MVHelper::kHelperBundleIdentifier, .scriptMethods = scriptMethods() });
}
