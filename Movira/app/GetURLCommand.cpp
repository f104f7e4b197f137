#include "Movira/app/GetURLCommand.h"

#include <memory>
#include <string>

#include "Movira/app/AppDelegate.h"

kit::Value GetURLCommand::performDefaultImplementation()
{
    auto url = directParameter().asText();
    if (!url)
        return {};
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(kit::Application::shared()->delegate());
    if (!delegate)
        return {};
    // Unlike the GetURL event this door leaves the database wrapper alone: a route that needs
    // it opens it.
    delegate->performAfterFinishLaunching([weak = std::weak_ptr<AppDelegate>(delegate), url = std::string(*url)] {
        if (auto self = weak.lock())
            self->handleSchemeURL(url);
    });
    return {};
}
