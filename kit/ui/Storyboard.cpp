#include "kit/ui/Storyboard.h"

#include <map>

#include "kit/foundation/Fatal.h"

namespace kit {

namespace {

struct Scenes {
    std::map<std::string, Storyboard::Factory, std::less<>> factories;
    std::string initial;
};

std::map<std::string, Scenes, std::less<>>& registry()
{
    static std::map<std::string, Scenes, std::less<>> storyboards;
    return storyboards;
}

Scenes const& scenesOf(std::string const& name)
{
    auto it = registry().find(name);
    if (it == registry().end())
        kit::fatal("There is no storyboard named \"" + name + "\"");
    return it->second;
}

}

void Storyboard::registerController(std::string storyboard, std::string identifier, Factory factory)
{
    assertOnMainThread("Storyboard::registerController");
    registry()[std::move(storyboard)].factories.insert_or_assign(std::move(identifier), std::move(factory));
}

void Storyboard::setInitialController(std::string storyboard, std::string identifier)
{
    registry()[std::move(storyboard)].initial = std::move(identifier);
}

bool Storyboard::exists(std::string_view name)
{
    return registry().contains(name);
}

bool Storyboard::hasController(std::string_view storyboard, std::string_view identifier)
{
    auto it = registry().find(storyboard);
    return it != registry().end() && it->second.factories.contains(identifier);
}

void Storyboard::unregisterAllForTesting()
{
    registry().clear();
}

Storyboard::Storyboard(std::string name) : m_name(std::move(name))
{
    if (!exists(m_name))
        kit::fatal("There is no storyboard named \"" + m_name + "\"");
}

std::shared_ptr<Object> Storyboard::instantiateController(std::string_view identifier) const
{
    assertOnMainThread("Storyboard::instantiateController");
    auto const& scenes = scenesOf(m_name);
    auto it = scenes.factories.find(identifier);
    if (it == scenes.factories.end())
        kit::fatal("Storyboard \"" + m_name + "\" has no controller with identifier \"" + std::string(identifier) + "\"");
    auto factory = it->second;
    auto controller = factory(*this);
    if (controller)
        controller->awakeFromNib();
    return controller;
}

std::shared_ptr<Object> Storyboard::instantiateInitialController() const
{
    auto const& scenes = scenesOf(m_name);
    if (scenes.initial.empty())
        return nullptr;
    return instantiateController(scenes.initial);
}

}
