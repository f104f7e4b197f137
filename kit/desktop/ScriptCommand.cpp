#include "kit/desktop/ScriptCommand.h"

namespace kit {

Value const& ScriptCommand::argument(std::string const& key) const
{
    static Value const none;
    auto found = m_arguments.find(key);
    return found == m_arguments.end() ? none : found->second;
}

void ScriptCommand::setScriptError(int number, std::string message)
{
    m_errorNumber = number == 0 ? -1 : number;
    m_errorString = std::move(message);
}

}
