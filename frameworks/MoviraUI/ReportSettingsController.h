#pragma once

#include <memory>
#include <vector>

#include "frameworks/MoviraUI/ReportSettings.h"
#include "kit/ui/Button.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/ViewController.h"

// The settings of the hierarchical report in the reports screen's sidebar: how the report
// groups, which records it includes, and which properties the export shows. The choices live in
// the main program's preferences, so the report comes back as the user left it; the builder
// ("reportSettingsBuilder") publishes each new value and "notGroupingByRawData" tells the export
// switches whether grouped entries exist.
class ReportSettingsController final : public kit::ViewController {
public:
    static constexpr auto kGroupingKey = "ReportSettingsController_grouping";
    static constexpr auto kTaskActivityPropertiesKey = "ReportSettingsController_taskActivityProperties";
    static constexpr auto kAppActivityPropertiesKey = "ReportSettingsController_appActivityProperties";
    static constexpr auto kChangedAction = "reportSettingsChanged:";
    static constexpr auto kReportSettingsBuilderKey = "reportSettingsBuilder";
    static constexpr auto kNotGroupingByRawDataKey = "notGroupingByRawData";

    // The groupings offered, in the pop-up's order; the last lists the raw data.
    static std::vector<std::vector<ReportSettings::Grouping>> const& groupingChoices();
    // The switches, in order: each a Bool field of the settings under its own key.
    struct Switch {
        char const* key;
        bool ReportSettings::*field;
    };
    static std::vector<Switch> const& switches();

    static std::shared_ptr<ReportSettingsController> make();
    ReportSettingsController();

    void loadView() override;

    std::shared_ptr<ReportSettings::Builder> const& reportSettingsBuilder() const { return m_builder; }
    bool notGroupingByRawData() const { return !m_builder->reportSettings().groupsByRawData(); }

    std::shared_ptr<kit::PopUpButton> const& groupingPopUpButton();
    // In the order of switches(), then the task-entry properties, then the app-activity ones.
    std::vector<std::shared_ptr<kit::Button>> const& switchButtons();

    std::any valueForKey(std::string const& key) const override;

private:
    void readControls();

    std::shared_ptr<ReportSettings::Builder> m_builder;
    std::shared_ptr<kit::PopUpButton> m_groupingPopUpButton;
    std::vector<std::shared_ptr<kit::Button>> m_switchButtons;
};
