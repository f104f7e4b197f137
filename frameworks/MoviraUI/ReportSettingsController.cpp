#include "frameworks/MoviraUI/ReportSettingsController.h"

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/StackView.h"

namespace {

using Grouping = ReportSettings::Grouping;
using TaskProperties = ReportSettings::TaskActivityProperties;
using AppProperties = ReportSettings::AppActivityProperties;

constexpr std::uint8_t kAllTaskProperties = TaskProperties::kTaskActivityTitle | TaskProperties::kTimespan | TaskProperties::kNotes;
constexpr std::uint8_t kAllAppProperties = AppProperties::kApplication | AppProperties::kWindowTitle | AppProperties::kLocation;

std::string choiceTitle(std::size_t index)
{
    switch (index) {
    case 0:
        return kit::localized("Project", "Grouping of the hierarchical report.");
    case 1:
        return kit::localized("Project and subprojects", "Grouping of the hierarchical report.");
    case 2:
        return kit::localized("Day, then project", "Grouping of the hierarchical report.");
    case 3:
        return kit::localized("Project, then day", "Grouping of the hierarchical report.");
    case 4:
        return kit::localized("Day", "Grouping of the hierarchical report.");
    }
    return kit::localized("Raw data (no grouping)", "Grouping of the hierarchical report that lists every record.");
}

std::vector<std::string> switchTitles()
{
    return {
        kit::localized("Include time entries", "Switch of the report settings."),
        kit::localized("Group time entries by title", "Switch of the report settings."),
        kit::localized("Include app activities", "Switch of the report settings."),
        kit::localized("Group app activities by application", "Switch of the report settings."),
        kit::localized("Include app activities during time entries", "Switch of the report settings."),
        kit::localized("Show time entry titles", "Switch of the report settings: a property the export shows."),
        kit::localized("Show start and end times", "Switch of the report settings: a property the export shows."),
        kit::localized("Show notes", "Switch of the report settings: a property the export shows."),
        kit::localized("Show applications", "Switch of the report settings: a property the export shows."),
        kit::localized("Show window titles", "Switch of the report settings: a property the export shows."),
        kit::localized("Show web sites and documents", "Switch of the report settings: a property the export shows."),
    };
}

ReportSettings storedSettings(MainAppPreferences const& preferences)
{
    ReportSettings settings;
    auto const& choices = ReportSettingsController::groupingChoices();
    if (auto index = preferences.getInt(ReportSettingsController::kGroupingKey); index && *index >= 0
        && static_cast<std::size_t>(*index) < choices.size())
        settings.groupings = choices[static_cast<std::size_t>(*index)];
    for (auto const& item : ReportSettingsController::switches()) {
        if (auto value = preferences.getBool(item.key))
            settings.*item.field = *value;
    }
    if (auto raw = preferences.getInt(ReportSettingsController::kTaskActivityPropertiesKey))
        settings.taskActivityProperties.rawValue = static_cast<std::uint8_t>(*raw & kAllTaskProperties);
    if (auto raw = preferences.getInt(ReportSettingsController::kAppActivityPropertiesKey))
        settings.appActivityProperties.rawValue = static_cast<std::uint8_t>(*raw & kAllAppProperties);
    return settings;
}

kit::ControlStateValue state(bool on) { return on ? kit::ControlStateValue::On : kit::ControlStateValue::Off; }
bool isOn(kit::Button const& button) { return button.state() == kit::ControlStateValue::On; }

}

std::vector<std::vector<ReportSettings::Grouping>> const& ReportSettingsController::groupingChoices()
{
    static std::vector<std::vector<Grouping>> const choices {
        { Grouping::project },
        { Grouping::projectHierarchy },
        { Grouping::day, Grouping::project },
        { Grouping::project, Grouping::day },
        { Grouping::day },
        {},
    };
    return choices;
}

std::vector<ReportSettingsController::Switch> const& ReportSettingsController::switches()
{
    static std::vector<Switch> const all {
        { "ReportSettingsController_taskActivitiesIncluded", &ReportSettings::taskActivitiesIncluded },
        { "ReportSettingsController_alsoGroupByTaskActivityTitle", &ReportSettings::alsoGroupByTaskActivityTitle },
        { "ReportSettingsController_appActivitiesIncluded", &ReportSettings::appActivitiesIncluded },
        { "ReportSettingsController_alsoGroupByApplication", &ReportSettings::alsoGroupByApplication },
        { "ReportSettingsController_includeAppActivitiesThatArePartOfATaskActivity",
            &ReportSettings::includeAppActivitiesThatArePartOfATaskActivity },
    };
    return all;
}

std::shared_ptr<ReportSettingsController> ReportSettingsController::make()
{
    return std::make_shared<ReportSettingsController>();
}

ReportSettingsController::ReportSettingsController()
    : m_builder(std::make_shared<ReportSettings::Builder>(storedSettings(*MainAppPreferences::sharedInstance())))
{
    addAction(kChangedAction, &ReportSettingsController::readControls);
}

void ReportSettingsController::loadView()
{
    auto settings = m_builder->reportSettings();
    auto target = weakAs<kit::Object>();
    m_groupingPopUpButton = kit::PopUpButton::make();
    auto const& choices = groupingChoices();
    for (std::size_t index = 0; index < choices.size(); ++index) {
        m_groupingPopUpButton->addItem(choiceTitle(index));
        if (choices[index] == settings.groupings)
            m_groupingPopUpButton->selectItemAt(static_cast<long>(index));
    }
    m_groupingPopUpButton->setAction(kChangedAction);
    m_groupingPopUpButton->setTarget(target);

    std::vector<bool> states;
    for (auto const& item : switches())
        states.push_back(settings.*item.field);
    for (auto option : TaskProperties::all())
        states.push_back(settings.taskActivityProperties.contains(option));
    for (auto option : AppProperties::all())
        states.push_back(settings.appActivityProperties.contains(option));
    auto titles = switchTitles();
    std::vector<std::shared_ptr<kit::View>> views { m_groupingPopUpButton };
    for (std::size_t index = 0; index < states.size(); ++index) {
        auto button = kit::Button::checkbox(titles[index], kChangedAction, target);
        button->setState(state(states[index]));
        m_switchButtons.push_back(button);
        views.push_back(button);
    }
    auto stack = kit::StackView::make(std::move(views));
    stack->setOrientation(kit::UserInterfaceLayoutOrientation::Vertical);
    stack->setIdentifier("ReportSettingsController");
    setView(stack);
}

std::shared_ptr<kit::PopUpButton> const& ReportSettingsController::groupingPopUpButton()
{
    loadViewIfNeeded();
    return m_groupingPopUpButton;
}

std::vector<std::shared_ptr<kit::Button>> const& ReportSettingsController::switchButtons()
{
    loadViewIfNeeded();
    return m_switchButtons;
}

std::any ReportSettingsController::valueForKey(std::string const& key) const
{
    if (key == kReportSettingsBuilderKey)
        return m_builder;
    if (key == kNotGroupingByRawDataKey)
        return notGroupingByRawData();
    return kit::ViewController::valueForKey(key);
}

void ReportSettingsController::readControls()
{
    auto settings = m_builder->reportSettings();
    auto index = m_groupingPopUpButton->indexOfSelectedItem();
    auto const& choices = groupingChoices();
    if (index >= 0 && static_cast<std::size_t>(index) < choices.size())
        settings.groupings = choices[static_cast<std::size_t>(index)];
    std::size_t button = 0;
    for (auto const& item : switches())
        settings.*item.field = isOn(*m_switchButtons[button++]);
    settings.taskActivityProperties.rawValue = 0;
    for (auto option : TaskProperties::all())
        settings.taskActivityProperties.rawValue |= isOn(*m_switchButtons[button++]) ? option.rawValue : 0;
    settings.appActivityProperties.rawValue = 0;
    for (auto option : AppProperties::all())
        settings.appActivityProperties.rawValue |= isOn(*m_switchButtons[button++]) ? option.rawValue : 0;
    if (settings == m_builder->reportSettings())
        return;
    bool wasGrouping = notGroupingByRawData();

    auto preferences = MainAppPreferences::sharedInstance();
    if (index >= 0)
        preferences->setInt(index, kGroupingKey);
    for (auto const& item : switches())
        preferences->setBool(settings.*item.field, item.key);
    preferences->setInt(settings.taskActivityProperties.rawValue, kTaskActivityPropertiesKey);
    preferences->setInt(settings.appActivityProperties.rawValue, kAppActivityPropertiesKey);
    m_builder->setReportSettings(std::move(settings));
    if (wasGrouping != notGroupingByRawData())
        didChangeValueForKey(kNotGroupingByRawDataKey);
}
