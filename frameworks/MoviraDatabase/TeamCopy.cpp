// DatabaseMutator::copyPrivateProjects: moving a user's private projects into a team, kept apart
// from the mutator's single-table operations.
#include "frameworks/MoviraDatabase/DatabaseMutator.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"
#include "frameworks/MoviraDatabase/TextFolding.h"

namespace {

struct ProjectIndex {
    std::map<std::int64_t, Project> byID;
    std::map<std::optional<std::int64_t>, std::vector<Project>> childrenOf;
};

kit::Result<ProjectIndex> indexProjects(DatabaseReader const& db)
{
    auto all = Project::fetchAll(db);
    if (!all)
        return all.error();
    ProjectIndex index;
    // fetchAll gives siblings in their order.
    for (auto const& project : *all) {
        index.byID[project.id] = project;
        index.childrenOf[project.parentID].push_back(project);
    }
    return index;
}

bool hasSelectedAncestor(ProjectIndex const& index, Project const& project, std::set<std::int64_t> const& selected)
{
    std::set<std::int64_t> seen;
    for (auto parent = project.parentID; parent && seen.insert(*parent).second;) {
        if (selected.contains(*parent))
            return true;
        auto found = index.byID.find(*parent);
        if (found == index.byID.end())
            return false;
        parent = found->second.parentID;
    }
    return false;
}

}

kit::Result<std::map<std::int64_t, std::int64_t>> DatabaseMutator::copyPrivateProjects(std::vector<std::int64_t> const& projectIDs,
    TeamMembership const& membership, MergeWithExisting merge)
{
    // Read again inside the transaction: the role may have changed since the caller looked.
    for (auto permission : { TeamMembership::Permission::editProjects, TeamMembership::Permission::trackTime }) {
        if (auto permitted = EntityMutation::requireMembershipPermission(*this, membership.id, permission); !permitted)
            return fail(permitted.error());
    }
    auto index = indexProjects(*this);
    if (!index)
        return fail(index.error());

    std::set<std::int64_t> selected;
    for (auto id : projectIDs) {
        auto found = index->byID.find(id);
        if (found == index->byID.end())
            return fail(kit::Error(fmt::format("The project {} no longer exists.", id)));
        if (found->second.membershipID)
            return fail(kit::Error(fmt::format("The project “{}” already belongs to a team.", found->second.title)));
        selected.insert(id);
    }

    std::map<std::int64_t, std::int64_t> copies;
    // The copies made (not merged), with their original's rule-list position.
    std::vector<std::pair<std::int64_t, std::int64_t>> inserted;
    std::function<kit::Status(Project const&, std::optional<std::int64_t>)> copyInto;
    copyInto = [&](Project const& original, std::optional<std::int64_t> parent) -> kit::Status {
        std::optional<std::int64_t> copyID;
        if (merge == MergeWithExisting::Yes) {
            auto folded = TextFolding::foldedForComparison(original.title);
            for (auto const& sibling : index->childrenOf[parent]) {
                if (sibling.membershipID == membership.id && TextFolding::foldedForComparison(sibling.title) == folded) {
                    copyID = sibling.id;
                    break;
                }
            }
        }
        if (!copyID) {
            auto copy = copyProject(original, parent, membership.id, IncludeChildren::No, false);
            if (!copy)
                return copy.error();
            if (original.isArchived) {
                if (auto archived = setProjectArchived(copy->id, true); !archived)
                    return archived;
            }
            copyID = copy->id;
            inserted.emplace_back(copy->id, original.ruleListPosition);
            // Two originals of the same title under one parent merge into one copy.
            index->childrenOf[parent].push_back(*copy);
        }
        copies[original.id] = *copyID;

        std::vector<std::int64_t> activities, entries;
        auto listed = m_connection.query("SELECT id FROM app_activities WHERE project_id = ?1", { original.id },
            [&](SQLiteRow const& row) { activities.push_back(row.integer(0)); });
        if (listed)
            listed = m_connection.query("SELECT id FROM time_entries WHERE project_id = ?1", { original.id },
                [&](SQLiteRow const& row) { entries.push_back(row.integer(0)); });
        if (!listed)
            return fail(listed.error());
        if (!activities.empty()) {
            if (auto moved = setProjectOfAppActivities(activities, copyID); !moved)
                return moved;
        }
        if (!entries.empty()) {
            if (auto moved = setProjectOfTaskActivities(entries, copyID); !moved)
                return moved;
        }
        for (auto const& child : index->childrenOf[original.id]) {
            if (auto copied = copyInto(child, copyID); !copied)
                return copied;
        }
        return {};
    };

    for (auto id : projectIDs) {
        auto const& original = index->byID[id];
        // A project whose parent is copied too comes along with its parent, once.
        if (copies.contains(id) || hasSelectedAncestor(*index, original, selected))
            continue;
        if (auto copied = copyInto(original, std::nullopt); !copied)
            return copied.error();
    }

    // The copies keep their originals' rule order among themselves, above the team's rules.
    if (auto placed = moveProjectsToTopOfRuleList(std::move(inserted), membership.id); !placed)
        return placed.error();
    return copies;
}

kit::Status DatabaseMutator::moveProjectsToTopOfRuleList(std::vector<std::pair<std::int64_t, std::int64_t>> projectsWithPositions,
    std::optional<std::int64_t> membershipID)
{
    if (projectsWithPositions.empty())
        return {};
    std::stable_sort(projectsWithPositions.begin(), projectsWithPositions.end(), [](auto const& a, auto const& b) { return a.second > b.second; });
    std::vector<std::int64_t> ordered;
    for (auto const& entry : projectsWithPositions)
        ordered.push_back(entry.first);
    return moveProjectsToRuleListPosition(ordered, std::numeric_limits<std::int64_t>::max(), membershipID);
}
