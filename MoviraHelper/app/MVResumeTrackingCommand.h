#pragma once

#include "kit/desktop/ScriptCommand.h"

// The script command that resumes tracking, also in the middle of a timed pause. Sent to the
// application's delegate.
class MVResumeTrackingCommand final : public kit::ScriptCommand {
public:
    static constexpr auto kCommandName = "resume tracking";

    kit::Value performDefaultImplementation() override;
};
