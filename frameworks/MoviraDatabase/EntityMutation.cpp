#include "frameworks/MoviraDatabase/EntityMutation.h"

#include <set>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/EntityRows.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"

namespace {

using Permission = TeamMembership::Permission;
using ScopeableOperation = TeamMembership::ScopeableOperation;
using MembershipIDs = std::set<std::int64_t>;

// The team lists that the given rows' projects belong to; private projects add nothing.
kit::Status collectMemberships(DatabaseMutator const& mutator, std::string_view sql, std::vector<std::int64_t> const& ids, MembershipIDs& into)
{
    return mutator.read([&](SQLiteConnection& connection) {
        return connection.query(sql, { EntityRows::encodeIDList(ids) }, [&](SQLiteRow const& row) {
            if (auto membership = row.optionalInteger(0))
                into.insert(*membership);
        });
    });
}

kit::Status collectProjectMemberships(DatabaseMutator const& mutator, std::vector<std::int64_t> const& projectIDs, MembershipIDs& into)
{
    return collectMemberships(mutator,
        "SELECT DISTINCT membership_id FROM projects WHERE id IN (SELECT value FROM json_each(?1))", projectIDs, into);
}

kit::Status collectRowMemberships(DatabaseMutator const& mutator, std::string_view table, std::vector<std::int64_t> const& ids, MembershipIDs& into)
{
    // The table names come from this file only.
    auto sql = fmt::format("SELECT DISTINCT projects.membership_id FROM {0} JOIN projects ON projects.id = {0}.project_id"
                           " WHERE {0}.id IN (SELECT value FROM json_each(?1))",
        table);
    return collectMemberships(mutator, sql, ids, into);
}

kit::Error refusal(std::string message)
{
    return kit::Error(std::move(message), EntityMutation::kPermissionDeniedCode);
}

// Every membership must grant the permission, or, with `personalOperation`, leave that
// operation to each member. A membership that is gone grants nothing.
kit::Status requirePermission(DatabaseMutator const& mutator, MembershipIDs const& memberships, Permission permission,
    std::optional<ScopeableOperation> personalOperation = std::nullopt)
{
    for (auto id : memberships) {
        auto membership = TeamMembership::fetch(mutator, id);
        if (!membership)
            return membership.error();
        if (!*membership)
            return refusal("You are no longer a member of the team this change belongs to.");
        if ((*membership)->hasPermission(permission))
            continue;
        if (personalOperation && !(*membership)->isOperationShared(*personalOperation))
            continue;
        return refusal(fmt::format("Your role in the team “{}” does not allow this change.", (*membership)->teamTitle));
    }
    return {};
}

kit::Status requireTrackingPermission(DatabaseMutator const& mutator, std::string_view table, std::vector<std::int64_t> const& ids,
    std::optional<std::int64_t> targetProjectID)
{
    MembershipIDs memberships;
    if (auto collected = collectRowMemberships(mutator, table, ids, memberships); !collected)
        return collected;
    if (targetProjectID) {
        if (auto collected = collectProjectMemberships(mutator, { *targetProjectID }, memberships); !collected)
            return collected;
    }
    return requirePermission(mutator, memberships, Permission::trackTime);
}

kit::Status requireProjectPermission(DatabaseMutator const& mutator, std::vector<std::int64_t> const& projectIDs,
    std::optional<ScopeableOperation> personalOperation = std::nullopt)
{
    MembershipIDs memberships;
    if (auto collected = collectProjectMemberships(mutator, projectIDs, memberships); !collected)
        return collected;
    return requirePermission(mutator, memberships, Permission::editProjects, personalOperation);
}

}

kit::Status EntityMutation::requireMembershipPermission(DatabaseMutator const& mutator, std::int64_t membershipID, Permission permission)
{
    return requirePermission(mutator, { membershipID }, permission);
}

kit::Status EntityMutation::enforcePermissionsAndApply(DatabaseMutator& mutator) const
{
    if (auto permitted = checkPermissions(mutator); !permitted)
        return mutator.fail(permitted.error());
    return apply(mutator);
}

kit::Status AppActivity::SetProjectID::checkPermissions(DatabaseMutator& mutator) const
{
    return requireTrackingPermission(mutator, "app_activities", ids, projectID);
}

kit::Status AppActivity::SetProjectID::apply(DatabaseMutator& mutator) const
{
    return mutator.setProjectOfAppActivities(ids, projectID);
}

kit::Status TaskActivity::SetProjectID::checkPermissions(DatabaseMutator& mutator) const
{
    return requireTrackingPermission(mutator, "time_entries", ids, projectID);
}

kit::Status TaskActivity::SetProjectID::apply(DatabaseMutator& mutator) const
{
    return mutator.setProjectOfTaskActivities(ids, projectID);
}

kit::Status TaskActivity::SetTitle::checkPermissions(DatabaseMutator& mutator) const
{
    return requireTrackingPermission(mutator, "time_entries", ids, std::nullopt);
}

kit::Status TaskActivity::SetTitle::apply(DatabaseMutator& mutator) const
{
    return mutator.setTitleOfTaskActivities(ids, title);
}

kit::Status Project::SetTitle::checkPermissions(DatabaseMutator& mutator) const
{
    return requireProjectPermission(mutator, { projectID });
}

kit::Status Project::SetTitle::apply(DatabaseMutator& mutator) const
{
    return mutator.renameProject(projectID, title);
}

kit::Status Project::SetIsArchived::checkPermissions(DatabaseMutator& mutator) const
{
    return requireProjectPermission(mutator, { projectID }, ScopeableOperation::archiveProjects);
}

kit::Status Project::SetIsArchived::apply(DatabaseMutator& mutator) const
{
    return mutator.setProjectArchived(projectID, isArchived);
}

kit::Status Project::MoveToRuleListPosition::checkPermissions(DatabaseMutator& mutator) const
{
    MembershipIDs memberships;
    if (auto collected = collectProjectMemberships(mutator, projectIDs, memberships); !collected)
        return collected;
    if (membershipID)
        memberships.insert(*membershipID);
    return requirePermission(mutator, memberships, Permission::editProjects, ScopeableOperation::changeRuleOrder);
}

kit::Status Project::MoveToRuleListPosition::apply(DatabaseMutator& mutator) const
{
    return mutator.moveProjectsToRuleListPosition(projectIDs, position, membershipID);
}

kit::Status Filter::SetTitle::checkPermissions(DatabaseMutator&) const
{
    return {};
}

kit::Status Filter::SetTitle::apply(DatabaseMutator& mutator) const
{
    return mutator.renameFilter(filterID, title);
}

kit::Status Project::SetColor::checkPermissions(DatabaseMutator& mutator) const
{
    return requireProjectPermission(mutator, { projectID });
}

kit::Status Project::SetColor::apply(DatabaseMutator& mutator) const
{
    return mutator.setProjectColor(projectID, color);
}

kit::Status Project::SetProductivityScore::checkPermissions(DatabaseMutator& mutator) const
{
    return requireProjectPermission(mutator, { projectID });
}

kit::Status Project::SetProductivityScore::apply(DatabaseMutator& mutator) const
{
    return mutator.setProjectProductivityScore(projectID, score);
}

kit::Status Project::SetPredicate::checkPermissions(DatabaseMutator& mutator) const
{
    return requireProjectPermission(mutator, { projectID });
}

kit::Status Project::SetPredicate::apply(DatabaseMutator& mutator) const
{
    return mutator.setProjectPredicate(projectID, predicate);
}

kit::Status Filter::SetPredicate::checkPermissions(DatabaseMutator&) const
{
    return {};
}

kit::Status Filter::SetPredicate::apply(DatabaseMutator& mutator) const
{
    return mutator.setFilterPredicate(filterID, predicate);
}

namespace {

// The ids of one kind, each once, in the order they were given.
std::vector<std::int64_t> idsOfKind(std::vector<BatchDeletable> const& deletables, BatchDeletable::Kind kind)
{
    std::vector<std::int64_t> ids;
    std::set<std::int64_t> seen;
    for (auto const& deletable : deletables) {
        if (deletable.kind == kind && seen.insert(deletable.id).second)
            ids.push_back(deletable.id);
    }
    return ids;
}

}

kit::Status BatchDeletable::Delete::checkPermissions(DatabaseMutator& mutator) const
{
    using Kind = BatchDeletable::Kind;
    if (auto permitted = requireTrackingPermission(mutator, "app_activities", idsOfKind(deletables, Kind::appActivity), std::nullopt); !permitted)
        return permitted;
    if (auto permitted = requireTrackingPermission(mutator, "time_entries", idsOfKind(deletables, Kind::taskActivity), std::nullopt); !permitted)
        return permitted;
    return requireProjectPermission(mutator, idsOfKind(deletables, Kind::project));
}

kit::Status BatchDeletable::Delete::apply(DatabaseMutator& mutator) const
{
    using Kind = BatchDeletable::Kind;
    if (auto appActivities = idsOfKind(deletables, Kind::appActivity); !appActivities.empty()) {
        if (auto deleted = mutator.deleteAppActivities(appActivities); !deleted)
            return deleted;
    }
    if (auto taskActivities = idsOfKind(deletables, Kind::taskActivity); !taskActivities.empty()) {
        if (auto deleted = mutator.deleteTaskActivities(taskActivities, date); !deleted)
            return deleted;
    }
    for (auto id : idsOfKind(deletables, Kind::project)) {
        // A subproject given with its parent went with the parent.
        auto project = Project::fetch(mutator, id);
        if (!project)
            return mutator.fail(project.error());
        if (!*project)
            continue;
        if (auto deleted = mutator.deleteProject(id); !deleted)
            return deleted;
    }
    for (auto id : idsOfKind(deletables, Kind::filter)) {
        auto filter = Filter::fetch(mutator, id);
        if (!filter)
            return mutator.fail(filter.error());
        if (!*filter)
            continue;
        if (auto deleted = mutator.deleteFilter(id); !deleted)
            return deleted;
    }
    return {};
}
