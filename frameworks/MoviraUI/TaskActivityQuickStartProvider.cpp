#include "frameworks/MoviraUI/TaskActivityQuickStartProvider.h"

#include <algorithm>
#include <any>
#include <map>
#include <set>
#include <utility>

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"

namespace {

std::shared_ptr<OngoingTaskActivityManager> runningTimerManager()
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper || !wrapper->activityWriter())
        return nullptr;
    return wrapper->activityWriter()->ongoingTaskActivityManager();
}

}

std::shared_ptr<TaskActivityQuickStartProvider> const& TaskActivityQuickStartProvider::sharedInstance()
{
    static std::shared_ptr<TaskActivityQuickStartProvider> const instance = std::make_shared<TaskActivityQuickStartProvider>(Private());
    return instance;
}

TaskActivityQuickStartProvider::TaskActivityQuickStartProvider(Private)
{
    addAction(kStartQuickStartAction, [this](std::shared_ptr<kit::Object> const& sender) {
        auto item = std::dynamic_pointer_cast<kit::MenuItem>(sender);
        if (!item)
            return;
        if (auto const* quickStart = std::any_cast<QuickStart>(&item->representedObject()))
            startQuickStart(*quickStart);
    });
}

std::vector<TaskActivityQuickStartProvider::QuickStart> TaskActivityQuickStartProvider::quickStarts(DatabaseReader const& db,
    kit::Date now, std::optional<std::int64_t> runningTaskActivityID) const
{
    auto entries = TaskActivity::fetchInRange(db, now.addingTimeInterval(-kLookBackDays * 86400), now.addingTimeInterval(1),
        TaskActivity::IncludeDeleted::No);
    auto projects = Project::fetchAll(db);
    if (!entries || !projects) {
        kit::logError("The quick-start timers could not be read.");
        return {};
    }
    std::map<std::int64_t, Project> projectsByID;
    for (auto const& project : *projects)
        projectsByID.emplace(project.id, project);

    std::sort(entries->begin(), entries->end(), [](TaskActivity const& a, TaskActivity const& b) {
        return a.start != b.start ? a.start > b.start : a.id > b.id;
    });
    std::vector<QuickStart> result;
    std::set<std::pair<std::optional<std::string>, std::optional<std::int64_t>>> seen;
    for (auto const& entry : *entries) {
        if (result.size() >= kMaximumItems)
            break;
        if (entry.id == runningTaskActivityID)
            continue;
        auto project = entry.projectID ? projectsByID.find(*entry.projectID) : projectsByID.end();
        bool hasProject = project != projectsByID.end() && !project->second.isArchived;
        auto projectID = hasProject ? entry.projectID : std::nullopt;
        if (!entry.title && !projectID)
            continue;
        if (!seen.insert({ entry.title, projectID }).second)
            continue;
        std::string menuTitle;
        if (entry.title && hasProject)
            menuTitle = kit::localizedFormat(kit::localized("%@ – %@", "Quick-start timer in the status menu: title and project."),
                *entry.title, project->second.title);
        else
            menuTitle = entry.title ? *entry.title : project->second.title;
        result.push_back({ entry.title, projectID, std::move(menuTitle) });
    }
    return result;
}

void TaskActivityQuickStartProvider::insertQuickStartMenuItemsInto(kit::Menu& menu)
{
    for (std::size_t index = menu.numberOfItems(); index-- > 0;) {
        if (menu.itemAt(index)->tag() == kQuickStartItemTag)
            menu.removeItemAt(index);
    }
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper)
        return;
    auto manager = runningTimerManager();
    std::optional<std::int64_t> running;
    if (manager && manager->latestRunningActivity())
        running = manager->latestRunningActivity()->id;

    auto startItem = menu.itemWithAction(kStartTaskAction);
    long position = startItem ? menu.indexOfItem(*startItem) : -1;
    std::size_t insertAt = position >= 0 ? static_cast<std::size_t>(position) + 1 : menu.numberOfItems();
    for (auto const& quickStart : quickStarts(*wrapper->db(), kit::Date::now(), running)) {
        auto item = kit::MenuItem::make(quickStart.menuTitle, kStartQuickStartAction);
        item->setTarget(weakAs<kit::Object>());
        item->setTag(kQuickStartItemTag);
        item->setIndentationLevel(1);
        item->setRepresentedObject(quickStart);
        menu.insertItem(item, insertAt++);
    }
}

bool TaskActivityQuickStartProvider::startQuickStart(QuickStart const& quickStart)
{
    auto manager = runningTimerManager();
    if (!manager)
        return false;
    TaskActivityDescriptor descriptor;
    descriptor.start = kit::Date::now().withoutFractionalSeconds();
    descriptor.title = quickStart.title;
    descriptor.projectID = quickStart.projectID;
    return manager->startTaskActivity(descriptor).ok();
}
