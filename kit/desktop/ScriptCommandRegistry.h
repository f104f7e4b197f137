#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kit/desktop/ScriptCommand.h"
#include "kit/foundation/Result.h"

namespace kit {

// The program's scripting definition: which command class answers a command name, and which
// read-only properties its application object offers by key. Scripts reach the program
// through execute() and valueForProperty(), which run on the calling thread (the main thread,
// where the program's state lives).
class ScriptCommandRegistry {
public:
    using Factory = std::function<std::unique_ptr<ScriptCommand>()>;

    static ScriptCommandRegistry& shared();

    void registerCommand(std::string name, Factory factory);
    template<typename Command>
    void registerCommand(std::string name)
    {
        registerCommand(std::move(name), [] { return std::make_unique<Command>(); });
    }
    bool hasCommand(std::string const& name) const;

    // Runs the command and gives its result, or the script error it set; fails for a name no
    // class answers.
    Result<Value> execute(std::string const& name, Value directParameter = {}, Value::Dictionary arguments = {});

    // A property's value is computed afresh on every read.
    using PropertyGetter = std::function<Value()>;
    void registerProperty(std::string key, PropertyGetter getter);
    bool hasProperty(std::string const& key) const;
    // The property's value now; fails for a key no property answers.
    Result<Value> valueForProperty(std::string const& key);

    void resetForTesting();

private:
    ScriptCommandRegistry() = default;

    mutable std::mutex m_mutex;
    std::map<std::string, Factory> m_factories;
    std::map<std::string, PropertyGetter> m_properties;
};

}
