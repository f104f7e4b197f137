#pragma once

#include <memory>

#include "Movira/layouts/MainWindowLayoutBase.h"

// The "Reports" screen of the main window.
class ReportsLayout : public MainWindowLayoutBase {
public:
    static std::shared_ptr<ReportsLayout> make();

    std::string title() const override;
    std::optional<kit::Image> tabBarIcon() const override;
    bool canBeHidden() const override { return false; }
    std::string layoutIdentifier() const override { return "ReportsLayout"; }
    bool mayShowTimeline() const override;
};
