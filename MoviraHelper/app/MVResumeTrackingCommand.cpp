#include "MoviraHelper/app/MVResumeTrackingCommand.h"

#include "MoviraHelper/app/MVHelperAppDelegate.h"
#include "kit/ui/Application.h"

kit::Value MVResumeTrackingCommand::performDefaultImplementation()
{
    if (auto delegate = std::dynamic_pointer_cast<MVHelperAppDelegate>(kit::Application::shared()->delegate()))
        delegate->resumeTracking();
    return {};
}
