#include "kit/desktop/ScriptCommandRegistry.h"

namespace kit {

namespace {

// The scripting layer's status for a command it does not know.
constexpr int kUnknownCommandError = -1708;
// ... and for a property the object does not have.
constexpr int kUnknownPropertyError = -1728;

}

ScriptCommandRegistry& ScriptCommandRegistry::shared()
{
    static ScriptCommandRegistry instance;
    return instance;
}

void ScriptCommandRegistry::registerCommand(std::string name, Factory factory)
{
    std::lock_guard lock(m_mutex);
    m_factories[std::move(name)] = std::move(factory);
}

bool ScriptCommandRegistry::hasCommand(std::string const& name) const
{
    std::lock_guard lock(m_mutex);
    return m_factories.contains(name);
}

Result<Value> ScriptCommandRegistry::execute(std::string const& name, Value directParameter, Value::Dictionary arguments)
{
    Factory factory;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_factories.find(name);
        if (found == m_factories.end())
            return Error("the program does not understand the command " + name, kUnknownCommandError);
        factory = found->second;
    }
    auto command = factory();
    if (!command)
        return Error("the command " + name + " could not be made", kUnknownCommandError);
    command->m_commandName = name;
    command->m_directParameter = std::move(directParameter);
    command->m_arguments = std::move(arguments);
    auto result = command->performDefaultImplementation();
    if (command->hasScriptError())
        return Error(command->scriptErrorString(), command->scriptErrorNumber());
    return result;
}

void ScriptCommandRegistry::registerProperty(std::string key, PropertyGetter getter)
{
    std::lock_guard lock(m_mutex);
    m_properties[std::move(key)] = std::move(getter);
}

bool ScriptCommandRegistry::hasProperty(std::string const& key) const
{
    std::lock_guard lock(m_mutex);
    return m_properties.contains(key);
}

Result<Value> ScriptCommandRegistry::valueForProperty(std::string const& key)
{
    PropertyGetter getter;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_properties.find(key);
        if (found == m_properties.end() || !found->second)
            return Error("the application has no property " + key, kUnknownPropertyError);
        getter = found->second;
    }
    // Outside the lock: a getter may read other properties.
    return getter();
}

void ScriptCommandRegistry::resetForTesting()
{
    std::lock_guard lock(m_mutex);
    m_factories.clear();
    m_properties.clear();
}

}
