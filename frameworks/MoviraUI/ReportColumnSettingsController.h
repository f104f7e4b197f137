#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraUI/ReportColumnGrouping.h"
#include "frameworks/MoviraUI/ReportColumnSortDescriptorPrototype.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/ui/Button.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/ViewController.h"

class ReportColumnSettingsController;

// What the column settings ask of the report: a new sort order when the user picked one.
struct ReportColumnSettingsRequest {
    std::optional<ReportColumnSortDescriptorPrototypes> sortDescriptorPrototypes {};
};

class ReportColumnSettingsControllerDelegate {
public:
    virtual ~ReportColumnSettingsControllerDelegate() = default;
    virtual void reportColumnSettingsController(ReportColumnSettingsController& controller, ReportColumnSettingsRequest const& request) = 0;
};

// The column settings of the multi-column report in the reports screen's sidebar: which kinds
// make the rows, which records count, and a choice of sort order. The settings are a relay that
// the report coordinator follows; they are kept in the main program's preferences.
class ReportColumnSettingsController final : public kit::ViewController {
public:
    static constexpr auto kColumnTypesKey = "ReportColumnSettingsController_columnTypes";
    static constexpr auto kActivityTypesKey = "ReportColumnSettingsController_activityTypes";
    static constexpr auto kChangedAction = "reportColumnSettingsChanged:";
    static constexpr auto kSortChangedAction = "reportColumnSortChanged:";

    // The kinds the user can choose, in the order of their switches and of the sort pop-up.
    static std::vector<ReportColumnType> const& choosableColumnTypes();

    static std::shared_ptr<ReportColumnSettingsController> make();
    ReportColumnSettingsController();

    void loadView() override;

    rx::BehaviorRelay<ReportColumnGrouping::Settings> const& reportColumnGroupingSettings() const { return m_settings; }
    std::weak_ptr<ReportColumnSettingsControllerDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<ReportColumnSettingsControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // One per choosable kind, then app activities, then time entries.
    std::vector<std::shared_ptr<kit::Button>> const& switchButtons();
    // "Longest first", then one entry per choosable kind.
    std::shared_ptr<kit::PopUpButton> const& sortPopUpButton();

private:
    void readControls();
    void sortChosen();

    rx::BehaviorRelay<ReportColumnGrouping::Settings> m_settings;
    std::weak_ptr<ReportColumnSettingsControllerDelegate> m_delegate;
    std::vector<std::shared_ptr<kit::Button>> m_switchButtons;
    std::shared_ptr<kit::PopUpButton> m_sortPopUpButton;
};
