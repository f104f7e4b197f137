#include "frameworks/MoviraUI/ReportColumnSettingsController.h"

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/StackView.h"

namespace {

constexpr std::array kActivityTypes { ActivityType::appActivity, ActivityType::taskActivity };

template<typename T, typename Range>
long long maskOf(std::set<T> const& values, Range const& all)
{
    long long mask = 0;
    for (auto value : all) {
        if (values.contains(value))
            mask |= 1LL << static_cast<int>(value);
    }
    return mask;
}

template<typename T, typename Range>
std::set<T> valuesOf(long long mask, Range const& all)
{
    std::set<T> values;
    for (auto value : all) {
        if (mask & (1LL << static_cast<int>(value)))
            values.insert(value);
    }
    return values;
}

ReportColumnGrouping::Settings storedSettings(MainAppPreferences const& preferences)
{
    ReportColumnGrouping::Settings settings;
    auto const& kinds = ReportColumnSettingsController::choosableColumnTypes();
    if (auto mask = preferences.getInt(ReportColumnSettingsController::kColumnTypesKey))
        settings.columnTypes = valuesOf<ReportColumnType>(*mask, kinds);
    // A report that counts nothing helps no one: an empty or unknown set reads as both kinds.
    if (auto mask = preferences.getInt(ReportColumnSettingsController::kActivityTypesKey)) {
        if (auto types = valuesOf<ActivityType>(*mask, kActivityTypes); !types.empty())
            settings.activityTypes = std::move(types);
    }
    return settings;
}

kit::ControlStateValue state(bool on) { return on ? kit::ControlStateValue::On : kit::ControlStateValue::Off; }
bool isOn(kit::Button const& button) { return button.state() == kit::ControlStateValue::On; }

}

std::vector<ReportColumnType> const& ReportColumnSettingsController::choosableColumnTypes()
{
    static std::vector<ReportColumnType> const kinds { ReportColumnType::project, ReportColumnType::title, ReportColumnType::notes,
        ReportColumnType::timespan };
    return kinds;
}

std::shared_ptr<ReportColumnSettingsController> ReportColumnSettingsController::make()
{
    return std::make_shared<ReportColumnSettingsController>();
}

ReportColumnSettingsController::ReportColumnSettingsController()
    : m_settings(storedSettings(*MainAppPreferences::sharedInstance()))
{
    addAction(kChangedAction, &ReportColumnSettingsController::readControls);
    addAction(kSortChangedAction, &ReportColumnSettingsController::sortChosen);
}

void ReportColumnSettingsController::loadView()
{
    auto settings = m_settings.value();
    auto target = weakAs<kit::Object>();
    std::vector<std::shared_ptr<kit::View>> views;
    auto add = [&](std::string title, bool on) {
        auto button = kit::Button::checkbox(std::move(title), kChangedAction, target);
        button->setState(state(on));
        m_switchButtons.push_back(button);
        views.push_back(button);
    };
    auto const& all = ReportColumnGrouping::allColumnsByType();
    for (auto kind : choosableColumnTypes())
        add(all.at(kind)->title(), settings.columnTypes.contains(kind));
    add(kit::localized("App activities", "Switch of the report's column settings: count app activities."),
        settings.activityTypes.contains(ActivityType::appActivity));
    add(kit::localized("Time entries", "Switch of the report's column settings: count time entries."),
        settings.activityTypes.contains(ActivityType::taskActivity));

    m_sortPopUpButton = kit::PopUpButton::make();
    m_sortPopUpButton->addItem(kit::localized("Longest first", "Sort order of the multi-column report."));
    for (auto kind : choosableColumnTypes())
        m_sortPopUpButton->addItem(kit::localizedFormat(kit::localized("By %@", "Sort order of the multi-column report by one column."), all.at(kind)->title()));
    m_sortPopUpButton->setAction(kSortChangedAction);
    m_sortPopUpButton->setTarget(target);
    views.push_back(m_sortPopUpButton);

    auto stack = kit::StackView::make(std::move(views));
    stack->setOrientation(kit::UserInterfaceLayoutOrientation::Vertical);
    stack->setIdentifier("ReportColumnSettingsController");
    setView(stack);
}

std::vector<std::shared_ptr<kit::Button>> const& ReportColumnSettingsController::switchButtons()
{
    loadViewIfNeeded();
    return m_switchButtons;
}

std::shared_ptr<kit::PopUpButton> const& ReportColumnSettingsController::sortPopUpButton()
{
    loadViewIfNeeded();
    return m_sortPopUpButton;
}

void ReportColumnSettingsController::readControls()
{
    ReportColumnGrouping::Settings settings;
    settings.columnTypes.clear();
    std::size_t index = 0;
    for (auto kind : choosableColumnTypes()) {
        if (isOn(*m_switchButtons[index++]))
            settings.columnTypes.insert(kind);
    }
    settings.activityTypes.clear();
    for (auto type : kActivityTypes) {
        if (isOn(*m_switchButtons[index++]))
            settings.activityTypes.insert(type);
    }
    if (settings.activityTypes.empty()) {
        // The last kind of record cannot be switched off: the switches go back as they were.
        settings.activityTypes = m_settings.value().activityTypes;
        index = choosableColumnTypes().size();
        for (auto type : kActivityTypes)
            m_switchButtons[index++]->setState(state(settings.activityTypes.contains(type)));
    }
    if (settings == m_settings.value())
        return;
    auto preferences = MainAppPreferences::sharedInstance();
    preferences->setInt(maskOf(settings.columnTypes, choosableColumnTypes()), kColumnTypesKey);
    preferences->setInt(maskOf(settings.activityTypes, kActivityTypes), kActivityTypesKey);
    m_settings.accept(std::move(settings));
}

void ReportColumnSettingsController::sortChosen()
{
    auto index = m_sortPopUpButton->indexOfSelectedItem();
    if (index < 0)
        return;
    ReportColumnSortDescriptorPrototypes prototypes;
    if (index > 0 && static_cast<std::size_t>(index) <= choosableColumnTypes().size())
        prototypes.push_back({ choosableColumnTypes()[static_cast<std::size_t>(index - 1)], false });
    prototypes.push_back({ ReportColumnType::duration, true });
    if (auto delegate = m_delegate.lock())
        delegate->reportColumnSettingsController(*this, { std::move(prototypes) });
}
