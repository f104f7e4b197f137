#include "Movira/layouts/MainWindowContentViewController.h"

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"
#include "frameworks/MoviraUI/MoviraUISettings.h"
#include "kit/ui/Popover.h"
#include "kit/ui/View.h"

std::shared_ptr<MainWindowContentViewController> MainWindowContentViewController::make()
{
    return std::make_shared<MainWindowContentViewController>();
}

void MainWindowContentViewController::editTaskActivity(std::int64_t taskActivityID, std::shared_ptr<kit::View> const& anchor)
{
    if (!m_db)
        return;
    auto fetched = TaskActivity::fetch(*m_db, taskActivityID, TaskActivity::IncludeDeleted::No);
    if (!fetched.ok() || !fetched.value())
        return;
    AnalyticsWrapper::logEvent(kEditTaskActivityEvent);

    auto editor = AddOrEditTaskActivityController::create(m_db);
    editor->configureForEditing(*fetched.value());
    auto popover = kit::Popover::make();
    popover->setContentViewController(editor);
    popover->setAnimates(popoverAnimationsEnabled(*MainAppPreferences::sharedInstance()));
    editor->setHostingPopover(popover);
    auto positioningView = anchor && anchor->window() ? anchor : view();
    popover->showRelativeToRect({}, positioningView, kit::RectEdge::MinY);
}
