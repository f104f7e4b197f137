#pragma once

#include "kit/desktop/ScriptCommand.h"

// The script command that pauses tracking for the number of seconds under "fors"; without a
// positive number the pause lasts until tracking is resumed. Sent to the application's delegate.
class MVPauseTrackingCommand final : public kit::ScriptCommand {
public:
    static constexpr auto kCommandName = "pause tracking";
    static constexpr auto kSecondsArgumentKey = "fors";

    kit::Value performDefaultImplementation() override;
};
