#include "Movira/app/MainProgramBus.h"

#include "Movira/app/GetURLCommand.h"
#include "Movira/app/ScriptingProperties.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "kit/ui/Application.h"

std::vector<kit::BusMethod> MainProgramBus::scriptMethods()
{
    return {
        kit::BusMethod::scriptCommand(kGetURLMethod, "s", GetURLCommand::kCommandClassName, { "" }),
        kit::BusMethod::scriptProperty(kTitleOfCurrentSelectionMethod, kTitleOfCurrentSelectionKey),
        kit::BusMethod::scriptProperty(kLinkToCurrentSelectionMethod, kLinkToCurrentSelectionKey),
    };
}

std::unique_ptr<kit::SingleInstance> MainProgramBus::start(std::vector<std::string> const& urls, std::vector<std::string> const& files)
{
    return kit::SingleInstance::start({
        .bundleIdentifier = MVHelper::kMainAppBundleIdentifier,
        .urls = urls,
        .files = files,
        .openFiles = [](std::vector<std::string> const& paths) { kit::Application::shared()->openFiles(paths); },
        .scriptMethods = scriptMethods(),
    });
}
