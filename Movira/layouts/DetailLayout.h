#pragma once

#include <memory>

#include "Movira/layouts/MainWindowLayoutBase.h"

// The "Activities" screen of the main window.
class DetailLayout : public MainWindowLayoutBase {
public:
    static std::shared_ptr<DetailLayout> make();

    std::string title() const override;
    std::optional<kit::Image> tabBarIcon() const override;
    bool canBeHidden() const override { return false; }
    std::string layoutIdentifier() const override { return "DetailLayout"; }
    bool mayShowTimeline() const override;
};
