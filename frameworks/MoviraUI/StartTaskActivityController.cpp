#include "frameworks/MoviraUI/StartTaskActivityController.h"

#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"
#include "kit/foundation/Log.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

std::shared_ptr<kit::Popover> StartTaskActivityController::presentForSendingNotification(
    std::shared_ptr<PotentiallyMutableDatabase> db, kit::Rect rect, std::shared_ptr<kit::View> const& view,
    kit::RectEdge preferredEdge, std::optional<std::int64_t> suggestedProjectID, std::optional<std::string> suggestedTitle)
{
    if (!view || !view->window()) {
        kit::logWarning("The timer starter needs a view in a window to point at.");
        return nullptr;
    }
    auto editor = AddOrEditTaskActivityController::create(std::move(db));
    auto popover = kit::Popover::make();
    // The starter closes only through its own buttons, so a stray click loses no typing.
    popover->setBehavior(kit::PopoverBehavior::ApplicationDefined);
    popover->setContentViewController(editor);
    editor->setHostingPopover(popover);
    popover->showRelativeToRect(rect, view, preferredEdge);

    editor->configureForStartingTaskActivity();
    editor->setSelectedProjectID(suggestedProjectID);
    if (suggestedTitle)
        editor->setTitleText(*suggestedTitle);
    editor->setSaveHandler([](TaskActivityDescriptor const& descriptor) { sendStartRequest(descriptor); });
    return popover;
}

StartTaskActivityNotification StartTaskActivityController::requestFor(TaskActivityDescriptor const& descriptor)
{
    return StartTaskActivityNotification { descriptor.title, descriptor.notes, descriptor.projectID };
}

void StartTaskActivityController::sendStartRequest(TaskActivityDescriptor const& descriptor)
{
    auto notification = requestFor(descriptor).makeNotification();
    if (!notification) {
        kit::logError("The request to start a timer could not be made: {}", notification.error().message);
        return;
    }
    kit::DistributedNotificationCenter::defaultCenter().post(*notification);
}
