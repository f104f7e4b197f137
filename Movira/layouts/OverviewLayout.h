#pragma once

#include <memory>

#include "Movira/layouts/MainWindowLayoutBase.h"

// The "Stats" screen of the main window.
class OverviewLayout : public MainWindowLayoutBase {
public:
    static constexpr auto kMayShowTimelineKey = "OverviewLayout_mayShowTimeline";

    static std::shared_ptr<OverviewLayout> make();
    OverviewLayout();

    std::string title() const override;
    std::optional<kit::Image> tabBarIcon() const override;
    bool canBeHidden() const override { return false; }
    std::string layoutIdentifier() const override { return "OverviewLayout"; }
    bool mayShowTimeline() const override;

private:
    // Read once, when the layout is made.
    bool m_mayShowTimeline;
};
