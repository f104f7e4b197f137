#include "frameworks/MoviraUI/ExportSettingsController.h"

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/StackView.h"

namespace {

constexpr auto kBuilderKey = "exportSettingsBuilder";

ExportSettings storedSettings(MainAppPreferences const& preferences)
{
    ExportSettings settings;
    if (auto raw = preferences.getInt(ExportSettingsController::kExportTypeKey))
        settings.exportType = exportTypeFromRawValue(*raw).value_or(settings.exportType);
    if (auto raw = preferences.getInt(ExportSettingsController::kDurationFormatKey))
        settings.durationFormat = durationFormatFromRawValue(*raw).value_or(settings.durationFormat);
    settings.includeBelowDurationThresholdEntries = preferences.getBool(ExportSettingsController::kIncludeBelowDurationThresholdEntriesKey)
                                                        .value_or(settings.includeBelowDurationThresholdEntries);
    settings.groupInExport = preferences.getBool(ExportSettingsController::kGroupInExportKey).value_or(settings.groupInExport);
    return settings;
}

kit::ControlStateValue state(bool on) { return on ? kit::ControlStateValue::On : kit::ControlStateValue::Off; }

}

std::shared_ptr<ExportSettingsController> ExportSettingsController::make()
{
    return std::make_shared<ExportSettingsController>();
}

ExportSettingsController::ExportSettingsController()
    : m_builder(std::make_shared<ExportSettings::Builder>(storedSettings(*MainAppPreferences::sharedInstance())))
{
    addAction(kExportAction, &ExportSettingsController::exportPressed);
    addAction(kExportTypeChangedAction, &ExportSettingsController::readControls);
    addAction(kDurationFormatChangedAction, &ExportSettingsController::readControls);
    addAction(kSwitchChangedAction, &ExportSettingsController::readControls);
}

void ExportSettingsController::loadView()
{
    auto settings = m_builder->exportSettings();
    auto target = weakAs<kit::Object>();

    m_exportTypePopUpButton = kit::PopUpButton::make();
    for (auto type : ExportSettings::kAllExportTypes)
        m_exportTypePopUpButton->addItem(::title(type));
    m_exportTypePopUpButton->selectItemAt(static_cast<long>(settings.exportType));
    m_exportTypePopUpButton->setAction(kExportTypeChangedAction);
    m_exportTypePopUpButton->setTarget(target);

    m_durationFormatPopUpButton = kit::PopUpButton::make();
    for (auto format : ExportSettings::kAllDurationFormats)
        m_durationFormatPopUpButton->addItem(::title(format));
    m_durationFormatPopUpButton->selectItemAt(static_cast<long>(settings.durationFormat));
    m_durationFormatPopUpButton->setAction(kDurationFormatChangedAction);
    m_durationFormatPopUpButton->setTarget(target);

    m_includeShortEntriesSwitch = kit::Button::checkbox(
        kit::localized("Include entries below the duration threshold", "Switch of the export settings."), kSwitchChangedAction, target);
    m_includeShortEntriesSwitch->setState(state(settings.includeBelowDurationThresholdEntries));
    m_shouldGroupSwitch = kit::Button::checkbox(
        kit::localized("Group entries in the export", "Switch of the export settings."), kSwitchChangedAction, target);
    m_shouldGroupSwitch->setState(state(settings.groupInExport));
    m_exportButton = kit::Button::make(kit::localized("Export…", "Button of the reports screen that exports the report."), kExportAction, target);

    auto stack = kit::StackView::make({ m_exportTypePopUpButton, m_durationFormatPopUpButton, m_includeShortEntriesSwitch,
        m_shouldGroupSwitch, m_exportButton });
    stack->setOrientation(kit::UserInterfaceLayoutOrientation::Vertical);
    stack->setIdentifier("ExportSettingsController");
    setView(stack);
}

std::shared_ptr<kit::PopUpButton> const& ExportSettingsController::exportTypePopUpButton()
{
    loadViewIfNeeded();
    return m_exportTypePopUpButton;
}

std::shared_ptr<kit::PopUpButton> const& ExportSettingsController::durationFormatPopUpButton()
{
    loadViewIfNeeded();
    return m_durationFormatPopUpButton;
}

std::shared_ptr<kit::Button> const& ExportSettingsController::includeShortEntriesSwitch()
{
    loadViewIfNeeded();
    return m_includeShortEntriesSwitch;
}

std::shared_ptr<kit::Button> const& ExportSettingsController::shouldGroupSwitch()
{
    loadViewIfNeeded();
    return m_shouldGroupSwitch;
}

std::shared_ptr<kit::Button> const& ExportSettingsController::exportButton()
{
    loadViewIfNeeded();
    return m_exportButton;
}

std::any ExportSettingsController::valueForKey(std::string const& key) const
{
    if (key == kBuilderKey)
        return std::shared_ptr<ExportSettings::Builder const>(m_builder);
    return kit::ViewController::valueForKey(key);
}

void ExportSettingsController::exportPressed()
{
    if (auto delegate = m_delegate.lock())
        delegate->exportButtonPressed(*this);
}

// Each change of a control makes a new builder, so observers of the key see a new value.
void ExportSettingsController::readControls()
{
    auto settings = m_builder->exportSettings();
    if (auto type = exportTypeFromRawValue(m_exportTypePopUpButton->indexOfSelectedItem()))
        settings.exportType = *type;
    if (auto format = durationFormatFromRawValue(m_durationFormatPopUpButton->indexOfSelectedItem()))
        settings.durationFormat = *format;
    settings.includeBelowDurationThresholdEntries = m_includeShortEntriesSwitch->state() == kit::ControlStateValue::On;
    settings.groupInExport = m_shouldGroupSwitch->state() == kit::ControlStateValue::On;
    if (settings == m_builder->exportSettings())
        return;
    m_builder = std::make_shared<ExportSettings::Builder>(settings);
    auto preferences = MainAppPreferences::sharedInstance();
    preferences->setInt(static_cast<long long>(settings.exportType), kExportTypeKey);
    preferences->setInt(static_cast<long long>(settings.durationFormat), kDurationFormatKey);
    preferences->setBool(settings.includeBelowDurationThresholdEntries, kIncludeBelowDurationThresholdEntriesKey);
    preferences->setBool(settings.groupInExport, kGroupInExportKey);
    didChangeValueForKey(kBuilderKey);
}
