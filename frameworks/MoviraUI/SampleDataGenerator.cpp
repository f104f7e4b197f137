#include "frameworks/MoviraUI/SampleDataGenerator.h"

#include <algorithm>
#include <optional>
#include <set>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/SampleData.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "kit/foundation/Localization.h"

namespace {

struct SampleProject {
    char const* title;
    char const* parent; // none at the top level
    char const* color;
    double productivityScore;
};

// Parents come before their children.
SampleProject const kSampleProjects[] = {
    { "Sample Client", nullptr, "#4A90D9", 1.0 },
    { "Website Redesign", "Sample Client", "#4A90D9", 1.0 },
    { "Marketing Campaign", "Sample Client", "#50B5A9", 1.0 },
    { "Internal", nullptr, "#7ED321", 0.5 },
    { "Meetings", "Internal", "#7ED321", 0.5 },
    { "Administration", "Internal", "#9B9B9B", 0.0 },
};

struct SampleActivity {
    int startHour, startMinute, endHour, endMinute;
    char const* bundleIdentifier;
    char const* applicationTitle;
    char const* windowTitle;
    char const* url; // also the document, as browsers report it
    std::vector<std::string> pathComponents;
    char const* project; // none: left for the user to assign
};

std::vector<SampleActivity> const& sampleActivities()
{
    static std::vector<SampleActivity> const activities = {
        { 9, 0, 9, 25, "com.apple.mail", "Mail", "Inbox", nullptr, {}, "Administration" },
        { 9, 25, 10, 40, "com.apple.Safari", "Safari", "Website Redesign – Mockups", "https://example.com/redesign/mockups", {},
            "Website Redesign" },
        { 10, 40, 11, 0, "com.tinyspeck.slackmacgap", "Slack", "design (Channel) - Sample Team", nullptr, { "Sample Team", "design" },
            "Website Redesign" },
        { 11, 0, 11, 45, "us.zoom.xos", "zoom.us", "Zoom Meeting", nullptr, {}, "Meetings" },
        { 11, 45, 12, 30, "com.apple.Notes", "Notes", "Campaign ideas", nullptr, { "Notes", "Campaign ideas" }, "Marketing Campaign" },
        { 13, 30, 15, 0, "com.apple.Safari", "Safari", "Campaign Analytics", "https://example.com/analytics", {}, "Marketing Campaign" },
        { 15, 0, 15, 20, "com.apple.Safari", "Safari", "Today's News", "https://example.com/news", {}, nullptr },
        { 15, 20, 17, 0, "com.apple.mail", "Mail", "Re: Website launch", nullptr, {}, "Website Redesign" },
    };
    return activities;
}

struct SampleTimeEntry {
    int startHour, startMinute, endHour, endMinute;
    char const* title;
    char const* project;
};

SampleTimeEntry const kSampleTimeEntries[] = {
    { 9, 25, 11, 0, "Mockups for the new start page", "Website Redesign" },
    { 11, 0, 11, 45, "Weekly sync", "Meetings" },
    { 13, 30, 15, 0, "Campaign report", "Marketing Campaign" },
};

// A count read inside the mutation; a failed read fails the mutation.
kit::Result<std::int64_t> checkedCount(DatabaseMutator& mutator, kit::Result<std::int64_t> counted)
{
    if (!counted)
        return mutator.fail(counted.error());
    return counted;
}

std::optional<std::int64_t> projectNamed(SampleDataContext const& context, char const* title)
{
    if (!title)
        return std::nullopt;
    auto found = context.projectIDsByTitle.find(title);
    if (found == context.projectIDsByTitle.end())
        return std::nullopt;
    return found->second;
}

kit::Status generateProjects(DatabaseMutator& mutator, SampleDataContext& context)
{
    for (auto const& sample : kSampleProjects) {
        NewProject project;
        project.title = kit::localized(sample.title, "Name of a sample project made on the first start.");
        project.parentID = projectNamed(context, sample.parent);
        project.color = sample.color;
        project.productivityScore = sample.productivityScore;
        project.isSample = true;
        auto inserted = mutator.insertProject(project);
        if (!inserted)
            return inserted.error();
        context.projectIDsByTitle[sample.title] = inserted->id;
    }
    return {};
}

// Yesterday at the given time, in the user's calendar.
kit::Result<kit::Date> yesterdayAt(SampleDataContext const& context, int hour, int minute)
{
    auto today = context.calendar.startOfDay(context.now);
    auto yesterday = context.calendar.dateByAdding(kit::CalendarUnit::Day, -1, today);
    if (!yesterday)
        return kit::Error("The sample day cannot be placed in the calendar.");
    auto date = context.calendar.dateBySettingHour(hour, minute, 0, *yesterday);
    if (!date)
        return kit::Error("The sample day cannot be placed in the calendar.");
    return *date;
}

kit::Status generateActivities(DatabaseMutator& mutator, SampleDataContext& context)
{
    std::vector<std::int64_t> activityIDs, entryIDs;
    for (auto const& sample : sampleActivities()) {
        auto application = mutator.findOrInsertApplication(
            { .bundleIdentifier = sample.bundleIdentifier, .title = sample.applicationTitle });
        if (!application)
            return application.error();
        auto start = yesterdayAt(context, sample.startHour, sample.startMinute);
        auto end = yesterdayAt(context, sample.endHour, sample.endMinute);
        if (!start)
            return start.error();
        if (!end)
            return end.error();
        AppActivity activity;
        activity.start = *start;
        activity.end = *end;
        activity.applicationID = application->id;
        activity.windowTitle = sample.windowTitle;
        if (sample.url) {
            activity.documentPath = sample.url;
            activity.url = sample.url;
        }
        activity.pathComponents = sample.pathComponents;
        activity.projectID = projectNamed(context, sample.project);
        auto inserted = mutator.insertAppActivity(activity);
        if (!inserted)
            return inserted.error();
        activityIDs.push_back(inserted->id);
    }
    for (auto const& sample : kSampleTimeEntries) {
        auto start = yesterdayAt(context, sample.startHour, sample.startMinute);
        auto end = yesterdayAt(context, sample.endHour, sample.endMinute);
        if (!start)
            return start.error();
        if (!end)
            return end.error();
        TaskActivity entry;
        entry.start = *start;
        entry.end = *end;
        entry.title = kit::localized(sample.title, "Title of a sample time entry made on the first start.");
        entry.projectID = projectNamed(context, sample.project);
        auto inserted = mutator.insertTaskActivity(entry);
        if (!inserted)
            return inserted.error();
        entryIDs.push_back(inserted->id);
    }
    return SampleData::mark(mutator, activityIDs, entryIDs);
}

std::set<std::string> completedSources()
{
    std::set<std::string> completed;
    auto stored = HelperPreferences::sharedInstance()->object(SampleDataGenerator::kCompletedSourcesKey);
    if (auto const* array = stored.arrayPointer()) {
        for (auto const& entry : *array) {
            if (auto const* text = entry.textPointer())
                completed.insert(*text);
        }
    }
    return completed;
}

}

SampleDataGeneratorConfig& sampleDataGeneratorConfig()
{
    static SampleDataGeneratorConfig config;
    return config;
}

std::vector<SampleDataSource> SampleDataGenerator::defaultSampleDataSources()
{
    std::vector<SampleDataSource> sources;
    sources.push_back({
        .identifier = kProjectsSourceIdentifier,
        .isNeeded = [](DatabaseMutator& mutator) -> kit::Result<bool> {
            auto projects = checkedCount(mutator, Project::count(mutator));
            if (!projects)
                return projects.error();
            return *projects == 0;
        },
        .generate = generateProjects,
    });
    if (sampleDataGeneratorConfig().includeAppAndTaskActivities) {
        sources.push_back({
            .identifier = kAppAndTaskActivitiesSourceIdentifier,
            .isNeeded = [](DatabaseMutator& mutator) -> kit::Result<bool> {
                auto activities = checkedCount(mutator, AppActivity::count(mutator));
                if (!activities)
                    return activities.error();
                auto entries = checkedCount(mutator, TaskActivity::count(mutator, TaskActivity::IncludeDeleted::Yes));
                if (!entries)
                    return entries.error();
                return *activities == 0 && *entries == 0;
            },
            .generate = generateActivities,
        });
    }
    return sources;
}

kit::Status SampleDataGenerator::generateSampleDataIfNeeded(PotentiallyMutableDatabase& db, std::vector<SampleDataSource> const& sources)
{
    auto completed = completedSources();
    std::vector<SampleDataSource const*> pending;
    for (auto const& source : sources) {
        if (!completed.contains(source.identifier))
            pending.push_back(&source);
    }
    if (pending.empty())
        return {};

    std::vector<std::string> considered;
    auto status = db.mutate([&](DatabaseMutator& mutator) -> kit::Status {
        considered.clear();
        SampleDataContext context;
        context.now = kit::Date::now();
        for (auto const* source : pending) {
            auto needed = source->isNeeded ? source->isNeeded(mutator) : kit::Result<bool>(true);
            if (!needed)
                return needed.error();
            if (*needed && source->generate) {
                auto generated = source->generate(mutator, context);
                if (!generated)
                    return generated.error();
            }
            considered.push_back(source->identifier);
        }
        return {};
    });
    if (!status)
        return status;

    for (auto& identifier : considered)
        completed.insert(std::move(identifier));
    kit::Value::Array stored;
    for (auto const& identifier : completed)
        stored.emplace_back(identifier);
    HelperPreferences::sharedInstance()->setObject(kit::Value(std::move(stored)), kCompletedSourcesKey);
    return {};
}

kit::Status SampleDataGenerator::generateSampleProjects(DatabaseMutator& mutator, SampleDataContext& context)
{
    return generateProjects(mutator, context);
}
