#include "frameworks/MoviraUI/MovirasImporter.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/BackupDatabase.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/DatabaseSchema.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/DuplicateRows.h"
#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/SampleData.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "frameworks/MoviraUI/BackupPackage.h"
#include "kit/foundation/Log.h"

namespace fs = std::filesystem;

namespace {

using IDMap = std::map<std::int64_t, std::int64_t>;

std::optional<std::int64_t> mapped(IDMap const& map, std::optional<std::int64_t> id)
{
    if (!id)
        return std::nullopt;
    auto found = map.find(*id);
    if (found == map.end())
        return std::nullopt;
    return found->second;
}

std::optional<Predicate> readablePredicate(std::optional<std::string> const& text, std::string const& owner)
{
    if (!text)
        return std::nullopt;
    auto parsed = Predicate::parse(*text);
    if (!parsed) {
        kit::logWarning("The rule of “{}” in the backup cannot be read and is left out: {}", owner, parsed.error().message);
        return std::nullopt;
    }
    return *parsed;
}

// Maps each of the backup's rows to ours of the same key, inserting the ones we lack.
template<typename Row, typename KeyOf, typename Insert>
kit::Status mapByKey(kit::Result<std::vector<Row>> const& theirs, kit::Result<std::vector<Row>> const& ours, KeyOf keyOf, Insert insert, IDMap& into)
{
    if (!theirs)
        return theirs.error();
    if (!ours)
        return ours.error();
    std::map<std::invoke_result_t<KeyOf, Row const&>, std::int64_t> byKey;
    for (auto const& row : *ours)
        byKey[keyOf(row)] = row.id;
    for (auto const& row : *theirs) {
        if (auto found = byKey.find(keyOf(row)); found != byKey.end()) {
            into[row.id] = found->second;
            continue;
        }
        auto inserted = insert(row);
        if (!inserted)
            return inserted.error();
        into[row.id] = inserted->id;
    }
    return {};
}

// One import's state: the backup, the mutation, and the ids of the backup mapped to ours.
class Import {
public:
    Import(DatabaseMutator& mutator, BackupDatabase const& backup) : m_mutator(mutator), m_backup(backup) { }

    kit::Status run()
    {
        for (auto step : { &Import::importMemberships, &Import::importApplications, &Import::importDevices, &Import::importProjects,
                 &Import::importFilters, &Import::importAppActivities, &Import::importTaskActivities }) {
            if (auto done = (this->*step)(); !done)
                return done;
        }
        // Examples stay examples, so that imported sample data does not count as the user's own.
        return SampleData::mark(m_mutator, m_sampleAppActivities, m_sampleTaskActivities);
    }

    MovirasImporter::Summary const& summary() const { return m_summary; }

private:
    // A team list of the backup goes to our membership in the team of the same name, when our
    // role there allows adding projects; otherwise its projects become private.
    kit::Status importMemberships()
    {
        auto theirs = TeamMembership::fetchAll(m_backup);
        auto ours = TeamMembership::fetchAll(m_mutator);
        if (!theirs)
            return theirs.error();
        if (!ours)
            return ours.error();
        for (auto const& membership : *theirs) {
            for (auto const& own : *ours) {
                if (own.teamTitle == membership.teamTitle && own.hasPermission(TeamMembership::Permission::editProjects)) {
                    m_memberships[membership.id] = own.id;
                    break;
                }
            }
        }
        return {};
    }

    // Our applications keep their titles and our devices their names; only missing ones are added.
    kit::Status importApplications()
    {
        return mapByKey(
            Application::fetchAll(m_backup), Application::fetchAll(m_mutator),
            [](Application const& application) { return std::pair(application.bundleIdentifier.value_or(""), application.executable.value_or("")); },
            [&](Application const& application) { return m_mutator.findOrInsertApplication(application); }, m_applications);
    }

    kit::Status importDevices()
    {
        return mapByKey(
            Device::fetchAll(m_backup), Device::fetchAll(m_mutator), [](Device const& device) { return device.identifier; },
            [&](Device const& device) { return m_mutator.findOrInsertDevice(device.identifier, device.name); }, m_devices);
    }

    kit::Status importProjects()
    {
        auto theirs = Project::fetchAll(m_backup);
        auto ours = Project::fetchAll(m_mutator);
        if (!theirs)
            return theirs.error();
        if (!ours)
            return ours.error();
        for (auto const& project : *ours)
            m_projectsByPlace[{ project.membershipID, project.parentID, project.title }] = project.id;
        std::map<std::optional<std::int64_t>, std::vector<Project const*>> childrenOf;
        for (auto const& project : *theirs)
            childrenOf[project.parentID].push_back(&project);
        // Parents first, siblings in their order, so that a parent's copy exists before its children.
        std::vector<Project const*> pending(childrenOf[std::nullopt].rbegin(), childrenOf[std::nullopt].rend());
        while (!pending.empty()) {
            auto const* project = pending.back();
            pending.pop_back();
            if (auto done = importProject(*project); !done)
                return done;
            auto const& children = childrenOf[project->id];
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
        for (auto& [membership, inserted] : m_insertedByList) {
            if (auto placed = m_mutator.moveProjectsToTopOfRuleList(std::move(inserted), membership); !placed)
                return placed;
        }
        return {};
    }

    kit::Status importProject(Project const& project)
    {
        auto parent = mapped(m_projects, project.parentID);
        // A subproject lives in its parent's list.
        std::optional<std::int64_t> membership = mapped(m_memberships, project.membershipID);
        if (parent) {
            auto stored = Project::fetch(m_mutator, *parent);
            if (!stored || !*stored)
                return stored ? kit::Error("An imported project's parent is missing.") : stored.error();
            membership = (*stored)->membershipID;
        }
        auto place = std::make_tuple(membership, parent, project.title);
        if (auto found = m_projectsByPlace.find(place); found != m_projectsByPlace.end()) {
            m_projects[project.id] = found->second;
            ++m_summary.rowsSkipped;
            return {};
        }
        auto inserted = m_mutator.insertProject({ .title = project.title, .parentID = parent, .color = project.color,
            .productivityScore = project.productivityScore, .isSample = project.isSample, .membershipID = membership,
            .predicate = readablePredicate(project.predicate, project.title), .propertyBag = project.propertyBag });
        if (!inserted)
            return inserted.error();
        if (project.isArchived) {
            if (auto archived = m_mutator.setProjectArchived(inserted->id, true); !archived)
                return archived;
        }
        m_projects[project.id] = inserted->id;
        m_projectsByPlace[place] = inserted->id;
        m_insertedByList[membership].emplace_back(inserted->id, project.ruleListPosition);
        ++m_summary.projectsAdded;
        return {};
    }

    kit::Status importFilters()
    {
        auto theirs = Filter::fetchAll(m_backup);
        auto ours = Filter::fetchAll(m_mutator);
        if (!theirs)
            return theirs.error();
        if (!ours)
            return ours.error();
        for (auto const& filter : *theirs) {
            bool present = std::any_of(ours->begin(), ours->end(),
                [&](Filter const& own) { return own.title == filter.title && own.predicate == filter.predicate; });
            if (present) {
                ++m_summary.rowsSkipped;
                continue;
            }
            auto inserted = m_mutator.insertFilter({ .title = filter.title, .predicate = readablePredicate(filter.predicate, filter.title),
                .isSample = filter.isSample, .propertyBag = filter.propertyBag });
            if (!inserted)
                return inserted.error();
            ours->push_back(*inserted);
            ++m_summary.filtersAdded;
        }
        return {};
    }

    kit::Status importAppActivities()
    {
        auto samples = m_backup.sampleAppActivityIDs();
        if (!samples)
            return samples.error();
        return m_backup.forEachAppActivity([&](AppActivity const& theirs) -> kit::Status {
            auto application = mapped(m_applications, theirs.applicationID);
            if (!application)
                return kit::Error(fmt::format("An activity of the backup names an unknown application ({}).", theirs.applicationID));
            AppActivity activity = theirs;
            activity.applicationID = *application;
            activity.deviceID = mapped(m_devices, theirs.deviceID);
            activity.projectID = mapped(m_projects, theirs.projectID);
            auto present = DuplicateRows::containsAppActivity(m_mutator, activity);
            if (!present)
                return present.error();
            if (*present) {
                ++m_summary.rowsSkipped;
                return {};
            }
            auto inserted = m_mutator.insertAppActivity(activity);
            if (!inserted)
                return inserted.error();
            if (samples->contains(theirs.id))
                m_sampleAppActivities.push_back(inserted->id);
            ++m_summary.appActivitiesAdded;
            return {};
        });
    }

    // Entries deleted in the backup stay deleted: they are not brought in.
    kit::Status importTaskActivities()
    {
        auto theirs = TaskActivity::fetchInRange(m_backup, kit::Date::distantPast(), kit::Date::distantFuture(), TaskActivity::IncludeDeleted::No);
        auto samples = m_backup.sampleTaskActivityIDs();
        if (!theirs)
            return theirs.error();
        if (!samples)
            return samples.error();
        for (auto entry : *theirs) {
            entry.projectID = mapped(m_projects, entry.projectID);
            auto present = DuplicateRows::containsTaskActivity(m_mutator, entry);
            if (!present)
                return present.error();
            if (*present) {
                ++m_summary.rowsSkipped;
                continue;
            }
            auto inserted = m_mutator.insertTaskActivity(entry);
            if (!inserted)
                return inserted.error();
            if (samples->contains(entry.id))
                m_sampleTaskActivities.push_back(inserted->id);
            ++m_summary.taskActivitiesAdded;
        }
        return {};
    }

    DatabaseMutator& m_mutator;
    BackupDatabase const& m_backup;
    MovirasImporter::Summary m_summary;
    IDMap m_memberships;
    IDMap m_applications;
    IDMap m_devices;
    IDMap m_projects;
    std::map<std::tuple<std::optional<std::int64_t>, std::optional<std::int64_t>, std::string>, std::int64_t> m_projectsByPlace;
    std::map<std::optional<std::int64_t>, std::vector<std::pair<std::int64_t, std::int64_t>>> m_insertedByList;
    std::vector<std::int64_t> m_sampleAppActivities;
    std::vector<std::int64_t> m_sampleTaskActivities;
};

kit::Result<MovirasImporter::Summary> importPackage(DatabaseMutator& mutator, fs::path const& package)
{
    auto info = BackupPackage::readInfo(package);
    if (!info)
        return info.error();
    if (info->schemaVersion > DatabaseSchema::currentVersion())
        return kit::Error(fmt::format("{} was made by a newer version of Movira. Update Movira to import it.", package.string()));
    auto file = BackupPackage::databasePath(package);
    if (!file)
        return file.error();
    auto backup = BackupDatabase::openCopy(*file, mutator.databasePath().parent_path());
    if (!backup)
        return backup.error();
    Import import(mutator, **backup);
    if (auto done = import.run(); !done)
        return done.error();
    return import.summary();
}

}

kit::Result<MovirasImporter::Summary> MovirasImporter::importFromPackage(DatabaseMutator& mutator, fs::path const& package)
{
    // Activities that an undo could not take back: the whole import stays off the stack.
    mutator.disableUndo();
    auto imported = importPackage(mutator, package);
    if (!imported)
        return mutator.fail(kit::Error(fmt::format("The backup could not be imported. {}", imported.error().message), imported.error().code));
    return imported;
}
