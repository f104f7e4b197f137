#pragma once

#include "kit/ui/Alert.h"

// Answers every alert as pressing Return would: the first button, with the suppression checkbox
// left as it came up. For a run without anyone at the screen (the replay of a recorded desktop);
// each alert and its answer go to the log, so the run's output shows what was decided.
class DefaultAnswerAlertPresenter final : public kit::AlertPresenter {
public:
    kit::ModalResponse presentModally(kit::Alert& alert) override;
};
