#pragma once

#include "kit/desktop/ScriptCommand.h"

// The scripting door of the program's URL scheme: the command's direct parameter, when it is a
// text, goes to the URL dispatcher. While the program is still launching it waits in the
// application delegate's queue of work after launching, like the GetURL event, so that no
// route runs before the first window exists. The script receives no result and no error.
class GetURLCommand final : public kit::ScriptCommand {
public:
    // The class name a scripting definition binds the command to.
    static constexpr auto kCommandClassName = "GetURLCommand";

    kit::Value performDefaultImplementation() override;
};
