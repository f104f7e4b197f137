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

// Keeps a step's result, or gives its error.
template<typename T>
kit::Status assign(kit::Result<T> result, T& into)
{
    if (!result)
        return result.error();
    into = std::move(*result);
    return {};
}

// Runs a mutation, failing the test when it is refused.
inline void mutateOrFail(PotentiallyMutableDatabase& db, PotentiallyMutableDatabase::Mutation const& mutation)
{
    auto status = db.mutate(mutation);
    EXPECT_TRUE(status.ok()) << (status.ok() ? "" : status.error().message);
}

inline AppActivity storeActivity(PotentiallyMutableDatabase& db, kit::Date origin, Recorded const& recorded)
{
    AppActivity stored;
    mutateOrFail(db, [&](DatabaseMutator& m) -> kit::Status {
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
        return assign(m.insertAppActivity(activity), stored);
    });
    return stored;
}

inline TaskActivity storeEntry(PotentiallyMutableDatabase& db, kit::Date origin, Entry const& entry)
{
    TaskActivity stored;
    mutateOrFail(db, [&](DatabaseMutator& m) -> kit::Status {
        TaskActivity value;
        value.start = origin.addingTimeInterval(entry.from);
        value.end = origin.addingTimeInterval(entry.to);
        value.projectID = entry.projectID;
        value.title = entry.title;
        value.notes = entry.notes;
        return assign(m.insertTaskActivity(value), stored);
    });
    return stored;
}

inline std::int64_t storeDevice(PotentiallyMutableDatabase& db, std::string const& name)
{
    Device device;
    mutateOrFail(db, [&](DatabaseMutator& m) { return assign(m.findOrInsertDevice(name + "-uuid", name), device); });
    return device.id;
}

inline std::int64_t storeProject(PotentiallyMutableDatabase& db, std::string const& title,
    std::optional<Predicate> rule = std::nullopt)
{
    Project project;
    mutateOrFail(db, [&](DatabaseMutator& m) { return assign(m.insertProject({ .title = title, .predicate = rule }), project); });
    return project.id;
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
