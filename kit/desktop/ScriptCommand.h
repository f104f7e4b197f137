#pragma once

#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace kit {

// One command sent to the program by a script: its name, its direct parameter and its named
// arguments, already evaluated into values ("fors" holds the seconds of the tracker's pause).
// A program derives a class per command and does the work in performDefaultImplementation;
// the registry makes a new object for every command that arrives.
class ScriptCommand {
public:
    virtual ~ScriptCommand() = default;

    std::string const& commandName() const { return m_commandName; }
    // None when the script gave no direct parameter.
    Value const& directParameter() const { return m_directParameter; }
    Value::Dictionary const& evaluatedArguments() const { return m_arguments; }
    // One named argument, none when it was not given.
    Value const& argument(std::string const& key) const;

    // The result the script receives; none for no result.
    virtual Value performDefaultImplementation() = 0;

    // Makes the script see an error instead of the result.
    void setScriptError(int number, std::string message);
    bool hasScriptError() const { return m_errorNumber != 0; }
    int scriptErrorNumber() const { return m_errorNumber; }
    std::string const& scriptErrorString() const { return m_errorString; }

private:
    friend class ScriptCommandRegistry;

    std::string m_commandName;
    Value m_directParameter;
    Value::Dictionary m_arguments;
    int m_errorNumber = 0;
    std::string m_errorString;
};

}
