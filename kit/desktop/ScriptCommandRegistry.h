#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kit/desktop/ScriptCommand.h"
#include "kit/foundation/Result.h"

namespace kit {

// The program's scripting definition: which command class answers a command name. Scripts
// reach the program through execute(), which runs one command on the calling thread (the main
// thread, where the program's state lives).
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

    void resetForTesting();

private:
    ScriptCommandRegistry() = default;

    mutable std::mutex m_mutex;
    std::map<std::string, Factory> m_factories;
};

}
