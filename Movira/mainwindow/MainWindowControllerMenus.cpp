// The validation of the main window's menu items. One table of rows, matched by action in
// order; the matching row decides whether the item is enabled and brings its title, checkmark
// and key equivalent up to date. Nothing is kept between validations: every call reads the
// timer, the shortcut, the archived-projects setting, the layout and the range as they are.
#include "Movira/mainwindow/MainWindowController.h"

#include <vector>

#include "Movira/layouts/DetailLayout.h"
#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/layouts/SafeElement.h"
#include "Movira/layouts/TeamsLayout.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/PlatformExtensions.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/DateRangePickerView.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/SegmentedControl.h"

namespace {

using Validator = bool (*)(MainWindowController& controller, kit::MenuItem& item);

struct ValidationRow {
    std::vector<kit::Selector> actions;
    Validator validate;
};

// Without a manager (the set-up stopped at a precondition) no timer is known to run.
bool timerRuns(MainWindowController const& controller)
{
    auto const& manager = controller.ongoingTaskActivityManager();
    return manager && manager->hasRunningActivity();
}

// The start-timer shortcut sits on the one timer item that the shortcut would act on: start
// while no timer runs, stop while one does. A recorded shortcut whose key gives no text still
// brings its modifiers.
void setTimerKeyEquivalent(kit::MenuItem& item, bool carriesShortcut)
{
    std::string key;
    auto mask = kit::ModifierFlags::None;
    if (carriesShortcut) {
        if (auto shortcut = startTaskShortcut(*HelperPreferences::sharedInstance())) {
            key = shortcut->keyCodeStringForKeyEquivalent().value_or("");
            mask = shortcut->modifierFlags;
        }
    }
    item.setKeyEquivalent(key);
    item.setKeyEquivalentModifierMask(mask);
}

bool validateAddTaskActivity(MainWindowController&, kit::MenuItem&)
{
    return true;
}

bool validateStartTaskActivity(MainWindowController& controller, kit::MenuItem& item)
{
    bool running = timerRuns(controller);
    setTimerKeyEquivalent(item, !running);
    item.setTitle(running ? kit::localized("Switch Timer…", "Title of the menu item that lets the user switch timers.")
                          : kit::localized("Start Timer…", "Title of the menu item that lets the user start a timer."));
    return true;
}

bool validateStopTaskActivity(MainWindowController& controller, kit::MenuItem& item)
{
    bool running = timerRuns(controller);
    setTimerKeyEquivalent(item, running);
    return running;
}

// The manager titles the item after the running timer or else the latest time entry; without
// a manager there is nothing to edit.
bool validateEditLatestTaskActivity(MainWindowController& controller, kit::MenuItem& item)
{
    auto const& manager = controller.ongoingTaskActivityManager();
    if (!manager)
        return false;
    manager->updateEditRunningOrLatestTaskMenuItem(item);
    return true;
}

bool validateToggleArchivedProjects(MainWindowController& controller, kit::MenuItem& item)
{
    item.setState(stateValue(controller.projectGroupingList()->displaysArchivedElements()));
    return true;
}

bool validateNeedsLoadedActivities(MainWindowController& controller, kit::MenuItem&)
{
    auto content = controller.mainWindowContentViewController();
    return content && content->hasFinishedLoadingActivitiesRelay().value();
}

// None when the content is not found or shows no layout.
std::shared_ptr<MainWindowLayout> currentLayout(MainWindowController& controller)
{
    auto content = controller.mainWindowContentViewController();
    return content ? content->layout() : nullptr;
}

// The tag is a position among all four layouts, hidden ones included. A tag that names no
// layout is checked while no layout is shown.
bool validateLayoutItem(MainWindowController& controller, kit::MenuItem& item)
{
    auto itemLayout = safeElement(controller.allLayouts(), item.tag()).value_or(nullptr);
    item.setState(stateValue(itemLayout == currentLayout(controller)));
    if (itemLayout && itemLayout == controller.teamsLayout())
        item.setHidden(false);
    return true;
}

// The tag is a segment of the Details layout's modes; only a shown Details layout checks one.
bool validateDetailModeItem(MainWindowController& controller, kit::MenuItem& item)
{
    auto const& details = controller.detailLayout();
    bool shown = currentLayout(controller) == details;
    item.setState(stateValue(shown && details->modeSegment()->selectedSegment() == item.tag()));
    return true;
}

// Checked while the picker holds the range the preset would write now.
bool validateDateRangePreset(MainWindowController& controller, kit::MenuItem& item)
{
    auto preset = controller.presetDateRange(item.sharedAs<kit::MenuItem>());
    std::optional<kit::DateRangePickerValue> current;
    if (auto const& picker = controller.dateRangePicker())
        current = picker->value();
    item.setState(stateValue(preset == current));
    return true;
}

bool validateZoom(MainWindowController& controller, kit::MenuItem&)
{
    auto content = controller.mainWindowContentViewController();
    return content && content->timelineAreaState() == MainWindowController::kTimelineAreaShown;
}

// In the order the rows are tried; made on first use, once the selector names can be interned.
std::vector<ValidationRow> const& validationRows()
{
    static std::vector<ValidationRow> const rows = {
        { { MainWindowController::kAddTaskActivityAction }, validateAddTaskActivity },
        { { MainWindowController::kStartTaskActivityAction }, validateStartTaskActivity },
        { { MainWindowController::kStopTaskActivityAction }, validateStopTaskActivity },
        { { MainWindowController::kEditLatestTaskActivityAction }, validateEditLatestTaskActivity },
        { { MainWindowController::kToggleArchivedProjectVisibilityGloballyAction }, validateToggleArchivedProjects },
        { { MainWindowController::kCreateTasksFromAllActivitiesAction, MainWindowController::kReapplyAllRulesAction },
            validateNeedsLoadedActivities },
        { { MainWindowController::kSelectMainWindowTabAction }, validateLayoutItem },
        { { MainWindowController::kSelectDetailLayoutWithModeAction }, validateDetailModeItem },
        { { MainWindowController::kSelectTodayAction, MainWindowController::kSelectYesterdayAction, MainWindowController::kSelectThisWeekAction,
              MainWindowController::kSelectThisMonthAction, MainWindowController::kSelectThisYearAction,
              MainWindowController::kSelectPastDaysAction },
            validateDateRangePreset },
        { { MainWindowController::kZoomTimelineInAction, MainWindowController::kZoomTimelineOutAction }, validateZoom },
    };
    return rows;
}

ValidationRow const* rowFor(kit::Selector action)
{
    for (auto const& row : validationRows()) {
        for (auto const& candidate : row.actions) {
            if (action == candidate)
                return &row;
        }
    }
    return nullptr;
}

}

// Items of actions the table does not name are enabled and left as they are; no other
// validator is asked.
bool MainWindowController::validateMenuItem(kit::MenuItem& item)
{
    auto action = item.action();
    if (action.isNull())
        return true;
    auto const* row = rowFor(action);
    if (!row)
        return true;
    return row->validate(*this, item);
}
