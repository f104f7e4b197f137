#include "Movira/layouts/MainWindowContentViewController.h"

#include <utility>

#include "Movira/mainwindow/MainWindowController.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"
#include "frameworks/MoviraUI/MoviraUISettings.h"
#include "frameworks/MoviraUI/StartTaskActivityController.h"
#include "kit/ui/Popover.h"
#include "kit/ui/View.h"

std::shared_ptr<MainWindowContentViewController> MainWindowContentViewController::make()
{
    return std::make_shared<MainWindowContentViewController>();
}

void MainWindowContentViewController::setLayout(std::shared_ptr<MainWindowLayout> layout)
{
    if (auto old = std::exchange(m_layout, std::move(layout))) {
        old->setDelegate({});
        old->deactivateLayout();
    }
    if (m_layout) {
        m_layout->setDelegate(std::weak_ptr<MainWindowLayoutDelegate>(sharedAs<MainWindowContentViewController>()));
        m_layout->activateLayout();
    }
    m_layoutVariable.accept(m_layout);
}

void MainWindowContentViewController::detailedIdentifierDidChange()
{
    if (auto controller = mainWindowController())
        controller->updateScreenDurationTracking();
}

std::shared_ptr<kit::View> MainWindowContentViewController::positioningView(std::shared_ptr<kit::View> const& anchor)
{
    return anchor && anchor->window() ? anchor : view();
}

void MainWindowContentViewController::showEditor(std::shared_ptr<kit::ViewController> const& editor, std::shared_ptr<kit::View> const& anchor)
{
    m_popover = kit::Popover::make();
    m_popover->setContentViewController(editor);
    m_popover->setAnimates(popoverAnimationsEnabled(*MainAppPreferences::sharedInstance()));
    if (auto taskEditor = std::dynamic_pointer_cast<AddOrEditTaskActivityController>(editor))
        taskEditor->setHostingPopover(m_popover);
    m_popover->showRelativeToRect({}, positioningView(anchor), kit::RectEdge::MinY);
}

void MainWindowContentViewController::showAddOrStartTaskActivityPopover(bool adding, std::shared_ptr<kit::View> const& anchor)
{
    if (!m_db)
        return;
    if (!adding) {
        m_popover = StartTaskActivityController::presentForSendingNotification(m_db, {}, positioningView(anchor), kit::RectEdge::MinY,
            std::nullopt, std::nullopt);
        return;
    }
    auto editor = AddOrEditTaskActivityController::create(m_db);
    editor->configureForAddingTaskActivity(true);
    showEditor(editor, anchor);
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
    showEditor(editor, anchor);
}
