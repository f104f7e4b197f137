#pragma once

#include <memory>

#include "Movira/layouts/MainWindowLayoutBase.h"

// The "Teams" screen of the main window.
class TeamsLayout : public MainWindowLayoutBase {
public:
    static std::shared_ptr<TeamsLayout> make();

    std::string title() const override;
    std::optional<kit::Image> tabBarIcon() const override;
    bool canBeHidden() const override { return true; }
    std::string layoutIdentifier() const override { return "TeamsLayout"; }
    bool mayShowTimeline() const override;
};
