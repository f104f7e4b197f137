#include "MoviraHelper/app/TrackerScriptingDefinition.h"

#include "MoviraHelper/app/MVPauseTrackingCommand.h"
#include "MoviraHelper/app/MVResumeTrackingCommand.h"
#include "kit/desktop/ScriptCommandRegistry.h"

void registerTrackerScriptingDefinition()
{
    auto& registry = kit::ScriptCommandRegistry::shared();
    registry.registerCommand<MVPauseTrackingCommand>(MVPauseTrackingCommand::kCommandName);
    registry.registerCommand<MVResumeTrackingCommand>(MVResumeTrackingCommand::kCommandName);
}
