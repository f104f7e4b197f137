#pragma once

#include <memory>

#include "frameworks/MoviraUI/GroupingMode.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"

// The popover content that edits a unified grouping: whether app activities are grouped by
// application and, among the additional settings, whether time entries sit in a group of their
// own. Each change goes to the grouping, whose update signal regroups the lists that use it.
class UnifiedGroupingSettingsController final : public kit::ViewController {
public:
    static constexpr auto kChangedAction = "unifiedGroupingSettingsChanged:";

    static std::shared_ptr<UnifiedGroupingSettingsController> make(std::shared_ptr<UnifiedGrouping> boundTo,
        bool includeAdditionalSettings);
    UnifiedGroupingSettingsController(std::shared_ptr<UnifiedGrouping> boundTo, bool includeAdditionalSettings);

    void loadView() override;

    std::shared_ptr<kit::Button> const& groupByApplicationSwitch();
    // None unless the additional settings are shown.
    std::shared_ptr<kit::Button> const& wrapInTaskActivityGroupSwitch();

private:
    void readControls();

    std::shared_ptr<UnifiedGrouping> m_grouping;
    bool m_includeAdditionalSettings;
    std::shared_ptr<kit::Button> m_groupByApplicationSwitch;
    std::shared_ptr<kit::Button> m_wrapInTaskActivityGroupSwitch;
};
