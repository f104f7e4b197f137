#include "frameworks/MoviraUI/UnifiedGroupingSettingsController.h"

#include "kit/foundation/Localization.h"
#include "kit/ui/StackView.h"

namespace {

kit::ControlStateValue state(bool on) { return on ? kit::ControlStateValue::On : kit::ControlStateValue::Off; }

}

std::shared_ptr<UnifiedGroupingSettingsController> UnifiedGroupingSettingsController::make(std::shared_ptr<UnifiedGrouping> boundTo,
    bool includeAdditionalSettings)
{
    return std::make_shared<UnifiedGroupingSettingsController>(std::move(boundTo), includeAdditionalSettings);
}

UnifiedGroupingSettingsController::UnifiedGroupingSettingsController(std::shared_ptr<UnifiedGrouping> boundTo,
    bool includeAdditionalSettings)
    : m_grouping(std::move(boundTo))
    , m_includeAdditionalSettings(includeAdditionalSettings)
{
    addAction(kChangedAction, &UnifiedGroupingSettingsController::readControls);
}

void UnifiedGroupingSettingsController::loadView()
{
    auto target = weakAs<kit::Object>();
    m_groupByApplicationSwitch = kit::Button::checkbox(
        kit::localized("Group app activities by application", "Switch of the unified grouping settings."), kChangedAction, target);
    m_groupByApplicationSwitch->setState(state(m_grouping->groupByApplication()));
    std::vector<std::shared_ptr<kit::View>> views { m_groupByApplicationSwitch };
    if (m_includeAdditionalSettings) {
        m_wrapInTaskActivityGroupSwitch = kit::Button::checkbox(
            kit::localized("Show time entries in a group of their own", "Switch of the unified grouping settings."), kChangedAction, target);
        m_wrapInTaskActivityGroupSwitch->setState(state(m_grouping->wrapInTaskActivityGroup()));
        views.push_back(m_wrapInTaskActivityGroupSwitch);
    }
    auto stack = kit::StackView::make(std::move(views));
    stack->setOrientation(kit::UserInterfaceLayoutOrientation::Vertical);
    stack->setIdentifier("UnifiedGroupingSettingsController");
    setView(stack);
    setPreferredContentSize(stack->fittingSize());
}

std::shared_ptr<kit::Button> const& UnifiedGroupingSettingsController::groupByApplicationSwitch()
{
    loadViewIfNeeded();
    return m_groupByApplicationSwitch;
}

std::shared_ptr<kit::Button> const& UnifiedGroupingSettingsController::wrapInTaskActivityGroupSwitch()
{
    loadViewIfNeeded();
    return m_wrapInTaskActivityGroupSwitch;
}

// Only a setting that really changed is written, so the lists regroup once per change.
void UnifiedGroupingSettingsController::readControls()
{
    bool groupByApplication = m_groupByApplicationSwitch->state() == kit::ControlStateValue::On;
    if (groupByApplication != m_grouping->groupByApplication())
        m_grouping->setGroupByApplication(groupByApplication);
    if (!m_wrapInTaskActivityGroupSwitch)
        return;
    bool wrap = m_wrapInTaskActivityGroupSwitch->state() == kit::ControlStateValue::On;
    if (wrap != m_grouping->wrapInTaskActivityGroup())
        m_grouping->setWrapInTaskActivityGroup(wrap);
}
