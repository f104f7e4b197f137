#include "kit/ui/Nib.h"

#include <map>

namespace kit {

namespace {

std::map<std::string, Nib::Factory, std::less<>>& registry()
{
    static std::map<std::string, Nib::Factory, std::less<>> factories;
    return factories;
}

}

void Nib::registerNib(std::string name, Factory factory)
{
    assertOnMainThread("Nib::registerNib");
    registry().insert_or_assign(std::move(name), std::move(factory));
}

bool Nib::exists(std::string_view name)
{
    return registry().contains(name);
}

void Nib::unregisterAllForTesting()
{
    registry().clear();
}

Result<std::vector<std::shared_ptr<Object>>> Nib::instantiate(std::string_view name, std::shared_ptr<Object> const& owner)
{
    assertOnMainThread("Nib::instantiate");
    auto it = registry().find(name);
    if (it == registry().end())
        return Error("No nib named \"" + std::string(name) + "\" is registered");
    auto factory = it->second;
    auto objects = factory(owner);
    for (auto const& object : objects) {
        if (object)
            object->awakeFromNib();
    }
    if (owner)
        owner->awakeFromNib();
    return objects;
}

}
