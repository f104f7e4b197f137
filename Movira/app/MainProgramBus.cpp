#include "Movira/app/MainProgramBus.h"

#include "Movira/app/AppDelegate.h"
#include "Movira/app/GetURLCommand.h"
#include "Movira/app/ScriptingProperties.h"
#include "Movira/mainwindow/MainWindowController.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Describe.h"

namespace {

kit::Result<std::shared_ptr<kit::Button>> timerButton()
{
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(kit::Application::shared()->delegate());
    auto controller = delegate ? delegate->mainWindowController() : nullptr;
    if (!controller)
        return kit::Error("the main window is not open");
    if (!controller->startTaskActivityButton())
        return kit::Error("the main window has no timer button");
    return controller->startTaskActivityButton();
}

kit::BusMethod describeTimerButton()
{
    return { MainProgramBus::kDescribeTimerButtonMethod, "", "s", [](kit::Value::Array const&) -> kit::Result<kit::Value> {
                auto button = timerButton();
                if (!button.ok())
                    return button.error();
                auto text = kit::describe(*button.value());
                if (!text.empty() && text.back() == '\n')
                    text.pop_back();
                if (!button.value()->action().isNull())
                    text += " action=" + button.value()->action().name();
                return kit::Value(text);
            } };
}

kit::BusMethod clickTimerButton()
{
    return { MainProgramBus::kClickTimerButtonMethod, "", "", [](kit::Value::Array const&) -> kit::Result<kit::Value> {
                auto button = timerButton();
                if (!button.ok())
                    return button.error();
                button.value()->performClick();
                return kit::Value();
            } };
}

}

std::vector<kit::BusMethod> MainProgramBus::scriptMethods(Desktop desktop)
{
    std::vector<kit::BusMethod> methods {
        kit::BusMethod::scriptCommand(kGetURLMethod, "s", GetURLCommand::kCommandClassName, { "" }),
        kit::BusMethod::scriptProperty(kTitleOfCurrentSelectionMethod, kTitleOfCurrentSelectionKey),
        kit::BusMethod::scriptProperty(kLinkToCurrentSelectionMethod, kLinkToCurrentSelectionKey),
    };
    if (desktop == Desktop::Simulated) {
        methods.push_back(describeTimerButton());
        methods.push_back(clickTimerButton());
    }
    return methods;
}

std::unique_ptr<kit::SingleInstance> MainProgramBus::start(std::vector<std::string> const& urls, std::vector<std::string> const& files,
    Desktop desktop)
{
    return kit::SingleInstance::start({
        .bundleIdentifier = MVHelper::kMainAppBundleIdentifier,
        .urls = urls,
        .files = files,
        .openFiles = [](std::vector<std::string> const& paths) { kit::Application::shared()->openFiles(paths); },
        .scriptMethods = scriptMethods(desktop),
    });
}
