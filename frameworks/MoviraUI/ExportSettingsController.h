#pragma once

#include <memory>

#include "frameworks/MoviraUI/ExportSettings.h"
#include "kit/ui/Button.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/ViewController.h"

class ExportSettingsController;

// Who answers the export button: the reports screen.
class ExportSettingsControllerDelegate {
public:
    virtual ~ExportSettingsControllerDelegate() = default;
    virtual void exportButtonPressed(ExportSettingsController& controller) = 0;
};

// The export part of the reports screen's sidebar: the export type, the duration format, two
// switches of the hierarchical report (include short entries, group in the export) and the
// export button. The choices live in a builder and in the main program's preferences, so they
// come back at the next launch; the screen binds the switches' hidden and enabled states.
class ExportSettingsController final : public kit::ViewController {
public:
    static constexpr auto kExportTypeKey = "ExportSettingsController_exportType";
    static constexpr auto kDurationFormatKey = "ExportSettingsController_durationFormat";
    static constexpr auto kIncludeBelowDurationThresholdEntriesKey = "ExportSettingsController_includeBelowDurationThresholdEntries";
    static constexpr auto kGroupInExportKey = "ExportSettingsController_groupInExport";
    static constexpr auto kExportAction = "exportButtonPressed:";
    static constexpr auto kExportTypeChangedAction = "exportTypeChanged:";
    static constexpr auto kDurationFormatChangedAction = "durationFormatChanged:";
    static constexpr auto kSwitchChangedAction = "exportSwitchChanged:";

    static std::shared_ptr<ExportSettingsController> make();
    ExportSettingsController();

    void loadView() override;

    std::weak_ptr<ExportSettingsControllerDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<ExportSettingsControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The choices of the moment; observable as "exportSettingsBuilder" after each change.
    std::shared_ptr<ExportSettings::Builder const> exportSettingsBuilder() const { return m_builder; }

    std::shared_ptr<kit::PopUpButton> const& exportTypePopUpButton();
    std::shared_ptr<kit::PopUpButton> const& durationFormatPopUpButton();
    std::shared_ptr<kit::Button> const& includeShortEntriesSwitch();
    std::shared_ptr<kit::Button> const& shouldGroupSwitch();
    std::shared_ptr<kit::Button> const& exportButton();
    bool isExportButtonEnabled() { return exportButton()->isEnabled(); }
    void setExportButtonEnabled(bool enabled) { exportButton()->setEnabled(enabled); }

    std::any valueForKey(std::string const& key) const override;

private:
    void exportPressed();
    void readControls();

    std::shared_ptr<ExportSettings::Builder> m_builder;
    std::weak_ptr<ExportSettingsControllerDelegate> m_delegate;
    std::shared_ptr<kit::PopUpButton> m_exportTypePopUpButton;
    std::shared_ptr<kit::PopUpButton> m_durationFormatPopUpButton;
    std::shared_ptr<kit::Button> m_includeShortEntriesSwitch;
    std::shared_ptr<kit::Button> m_shouldGroupSwitch;
    std::shared_ptr<kit::Button> m_exportButton;
};
