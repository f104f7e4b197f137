#include "MoviraHelper/app/MVPauseTrackingCommand.h"

#include "MoviraHelper/app/MVHelperAppDelegate.h"
#include "kit/ui/Application.h"

kit::Value MVPauseTrackingCommand::performDefaultImplementation()
{
    auto seconds = argument(kSecondsArgumentKey).asDouble().value_or(0.0);
    if (auto delegate = std::dynamic_pointer_cast<MVHelperAppDelegate>(kit::Application::shared()->delegate()))
        delegate->pauseTrackingForTime(seconds);
    return {};
}
