#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/ActivityHolder.h"
#include "frameworks/MoviraUI/ActivityListHierarchyNode.h"
#include "frameworks/MoviraUI/TimelineHolder.h"

namespace activitytreetest {

// 2026-12-21 09:00 UTC, the manual clock's start.
inline kit::Date const kMorning(1797843600.0);
inline kit::Date at(double minutes) { return kMorning.addingTimeInterval(minutes * 60); }

inline Application application(std::int64_t id, std::string title, std::string bundleIdentifier)
{
    return Application { id, std::move(bundleIdentifier), std::nullopt, std::move(title) };
}
inline Application const kSafari = application(1, "Safari", "com.apple.Safari");
inline Application const kXcode = application(2, "Xcode", "com.apple.dt.Xcode");

struct App {
    std::int64_t id = 0;
    double from = 0;
    double to = 0;
    Application application = kSafari;
    std::optional<std::string> title {};
    std::optional<std::int64_t> project {};
    std::optional<std::string> url {};
};

inline AppActivityWithStrings appActivity(App const& a)
{
    AppActivity activity;
    activity.id = a.id;
    activity.start = at(a.from);
    activity.end = at(a.to);
    activity.applicationID = a.application.id;
    activity.windowTitle = a.title;
    activity.projectID = a.project;
    activity.url = a.url;
    return AppActivityWithStrings { activity, a.application };
}

inline TaskActivity taskActivity(std::int64_t id, double from, double to, std::optional<std::string> title,
    std::optional<std::int64_t> project = std::nullopt)
{
    TaskActivity entry;
    entry.id = id;
    entry.start = at(from);
    entry.end = at(to);
    entry.title = std::move(title);
    entry.projectID = project;
    return entry;
}

inline TimelineHolder<AppActivityWithStrings> apps(std::vector<App> const& list)
{
    std::vector<AppActivityWithStrings> activities;
    for (auto const& a : list)
        activities.push_back(appActivity(a));
    return TimelineHolder<AppActivityWithStrings>(std::move(activities));
}

inline TimelineHolder<TaskActivity> tasks(std::vector<TaskActivity> list)
{
    return TimelineHolder<TaskActivity>(std::move(list));
}

inline Project project(std::int64_t id, std::string title, std::optional<std::int64_t> parent = std::nullopt, bool archived = false)
{
    Project p;
    p.id = id;
    p.title = std::move(title);
    p.parentID = parent;
    p.isArchived = archived;
    p.order = id;
    return p;
}

inline std::shared_ptr<CombinedProjectsHolder const> projects(std::vector<Project> const& list)
{
    return std::make_shared<CombinedProjectsHolder const>(list);
}

// The rows of a holder as indented lines "title duration-in-minutes", every row open.
inline void describeRows(ActivityHolder const& holder, ActivityHolder::Item const& item, int depth, std::string& out)
{
    for (auto const& child : holder.children(item)) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + child->presentation().title + " "
            + std::to_string(static_cast<long>(child->duration() / 60)) + "\n";
        describeRows(holder, child, depth + 1, out);
    }
}
inline std::string describe(ActivityHolder const& holder)
{
    std::string out;
    describeRows(holder, nullptr, 0, out);
    return out;
}

}

namespace activitytreetest {

inline void describeNode(ActivityListHierarchyNode const& node, int depth, std::string& out)
{
    for (auto const& child : node.children()) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + child->presentation().title + " "
            + std::to_string(static_cast<long>(child->duration() / 60)) + "\n";
        describeNode(*child, depth + 1, out);
    }
}
inline std::string describe(std::shared_ptr<ActivityListHierarchyNode> const& root)
{
    std::string out;
    if (root)
        describeNode(*root, 0, out);
    return out;
}

}
