#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/TimelineHolder.h"
#include "kit/foundation/OperationQueue.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace activitylisttest {

// One app activity to store: its application by title, its span in seconds from the test's
// start, and what the lists look at.
struct Recorded {
    std::string application = "Safari";
    double from = 0;
    double to = 60;
    std::optional<std::string> windowTitle {};
    std::optional<std::int64_t> projectID {};
    std::optional<std::int64_t> deviceID {};
    std::optional<std::string> documentTitle {};
    std::optional<std::string> url {};
};

struct Entry {
    double from = 0;
    double to = 60;
    std::optional<std::int64_t> projectID {};
    std::optional<std::string> title {};
    std::optional<std::string> notes {};
};

inline AppActivity storeActivity(PotentiallyMutableDatabase& db, kit::Date origin, Recorded const& recorded)
{
    AppActivity stored;
    auto status = db.mutate([&](DatabaseMutator& m) -> kit::Status {
        auto application = m.findOrInsertApplication(
            { .bundleIdentifier = "com.example." + recorded.application, .title = recorded.application });
        if (!application)
            return application.error();
        AppActivity activity;
        activity.start = origin.addingTimeInterval(recorded.from);
        activity.end = origin.addingTimeInterval(recorded.to);
        activity.applicationID = application->id;
        activity.windowTitle = recorded.windowTitle;
        activity.documentTitle = recorded.documentTitle;
        activity.url = recorded.url;
        activity.projectID = recorded.projectID;
        activity.deviceID = recorded.deviceID;
        auto inserted = m.insertAppActivity(activity);
        if (!inserted)
            return inserted.error();
        stored = *inserted;
        return {};
    });
    EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().message);
    return stored;
}

inline TaskActivity storeEntry(PotentiallyMutableDatabase& db, kit::Date origin, Entry const& entry)
{
    TaskActivity stored;
    auto status = db.mutate([&](DatabaseMutator& m) -> kit::Status {
        TaskActivity value;
        value.start = origin.addingTimeInterval(entry.from);
        value.end = origin.addingTimeInterval(entry.to);
        value.projectID = entry.projectID;
        value.title = entry.title;
        value.notes = entry.notes;
        auto inserted = m.insertTaskActivity(value);
        if (!inserted)
            return inserted.error();
        stored = *inserted;
        return {};
    });
    EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().message);
    return stored;
}

inline std::int64_t storeDevice(PotentiallyMutableDatabase& db, std::string const& name)
{
    std::int64_t id = 0;
    auto status = db.mutate([&](DatabaseMutator& m) -> kit::Status {
        auto device = m.findOrInsertDevice(name + "-uuid", name);
        if (!device)
            return device.error();
        id = device->id;
        return {};
    });
    EXPECT_TRUE(status.ok());
    return id;
}

inline std::int64_t storeProject(PotentiallyMutableDatabase& db, std::string const& title,
    std::optional<Predicate> rule = std::nullopt)
{
    std::int64_t id = 0;
    auto status = db.mutate([&](DatabaseMutator& m) -> kit::Status {
        auto project = m.insertProject({ .title = title, .predicate = rule });
        if (!project)
            return project.error();
        id = project->id;
        return {};
    });
    EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().message);
    return id;
}

// The window titles of a timeline, in its order.
template<typename T>
std::vector<std::string> titles(TimelineHolder<T> const& holder)
{
    std::vector<std::string> result;
    for (auto const& activity : holder.activities()) {
        if constexpr (std::is_same_v<T, AppActivityWithStrings>)
            result.push_back(activity.activity.windowTitle.value_or("-"));
        else
            result.push_back(activity.title.value_or("-"));
    }
    return result;
}

// Names the running timer as the tracker does.
inline void markRunning(std::optional<std::int64_t> id)
{
    auto preferences = HelperPreferences::sharedInstance();
    if (id)
        preferences->setInt(*id, OngoingTaskActivityManager::kRunningTaskActivityIDKey);
    else
        preferences->removeObject(OngoingTaskActivityManager::kRunningTaskActivityIDKey);
}

}
