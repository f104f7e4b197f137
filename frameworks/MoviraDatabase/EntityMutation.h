#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/BatchDeletable.h"
#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

class DatabaseMutator;

// One change of entities, as a value that applies itself with a mutator. The windows build
// these rather than calling the mutator, so that the team permissions are checked in one place
// before anything is written: a refused mutation fails the whole transaction.
class EntityMutation {
public:
    // The code of the error a refused mutation fails with.
    static constexpr int kPermissionDeniedCode = 1101;

    virtual ~EntityMutation() = default;

    // Checks the user's team permissions, then applies the mutation; a refusal applies nothing.
    kit::Status enforcePermissionsAndApply(DatabaseMutator& mutator) const;

    // Refuses, with kPermissionDeniedCode, a change the memberships involved do not permit.
    virtual kit::Status checkPermissions(DatabaseMutator& mutator) const = 0;
    virtual kit::Status apply(DatabaseMutator& mutator) const = 0;

    // Refuses, as a mutation would, a change in the list of `membershipID` that the membership
    // does not permit, or whose membership is gone.
    static kit::Status requireMembershipPermission(DatabaseMutator const& mutator, std::int64_t membershipID, TeamMembership::Permission permission);
};

// Any entity mutation, as a value that can be copied into lists and notifications.
class AnyEntityMutation {
public:
    template<std::derived_from<EntityMutation> Mutation>
    AnyEntityMutation(Mutation mutation) : m_mutation(std::make_shared<Mutation const>(std::move(mutation)))
    {
    }

    kit::Status enforcePermissionsAndApply(DatabaseMutator& mutator) const { return m_mutation->enforcePermissionsAndApply(mutator); }
    EntityMutation const& mutation() const { return *m_mutation; }

private:
    std::shared_ptr<EntityMutation const> m_mutation;
};

// Activities and time entries are the user's own; in a team's project they need the team's
// permission to track time, both for the project they leave and the one they join.
struct ProjectAssignment : EntityMutation {
    ProjectAssignment(std::optional<std::int64_t> projectID, std::vector<std::int64_t> ids) : projectID(projectID), ids(std::move(ids)) { }

    std::optional<std::int64_t> projectID;
    std::vector<std::int64_t> ids;
};

struct AppActivity::SetProjectID final : ProjectAssignment {
    SetProjectID(std::optional<std::int64_t> projectID, std::vector<std::int64_t> ofAppActivitiesWithIDs)
        : ProjectAssignment(projectID, std::move(ofAppActivitiesWithIDs))
    {
    }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;
};

struct TaskActivity::SetProjectID final : ProjectAssignment {
    SetProjectID(std::optional<std::int64_t> projectID, std::vector<std::int64_t> ofTaskActivitiesWithIDs)
        : ProjectAssignment(projectID, std::move(ofTaskActivitiesWithIDs))
    {
    }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;
};

struct TaskActivity::SetTitle final : EntityMutation {
    SetTitle(std::string title, std::vector<std::int64_t> forEntitiesWithIDs) : title(std::move(title)), ids(std::move(forEntitiesWithIDs)) { }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    std::string title;
    std::vector<std::int64_t> ids;
};

// Changes of projects need the permission to edit the projects of their team's list.
struct Project::SetTitle final : EntityMutation {
    SetTitle(std::string title, Project const& of) : title(std::move(title)), projectID(of.id) { }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    std::string title;
    std::int64_t projectID;
};

struct Project::SetColor final : EntityMutation {
    SetColor(std::optional<std::string> color, Project const& of) : color(std::move(color)), projectID(of.id) { }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    std::optional<std::string> color;
    std::int64_t projectID;
};

struct Project::SetProductivityScore final : EntityMutation {
    SetProductivityScore(double score, Project const& of) : score(score), projectID(of.id) { }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    double score;
    std::int64_t projectID;
};

// Sets or removes (none) the project's rule.
struct Project::SetPredicate final : EntityMutation {
    SetPredicate(std::optional<Predicate> predicate, Project const& of) : predicate(std::move(predicate)), projectID(of.id) { }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    std::optional<Predicate> predicate;
    std::int64_t projectID;
};

// Archiving needs no permission in a team whose archive is each member's own.
struct Project::SetIsArchived final : EntityMutation {
    SetIsArchived(bool isArchived, Project const& project) : isArchived(isArchived), projectID(project.id) { }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    bool isArchived;
    std::int64_t projectID;
};

// Moves the projects, in the given order, to `position` of a list's rule order (see
// DatabaseMutator::moveProjectsToRuleListPosition).
struct Project::MoveToRuleListPosition final : EntityMutation {
    MoveToRuleListPosition(std::int64_t position, std::vector<std::int64_t> projectIDs, std::optional<std::int64_t> membershipID)
        : position(position), projectIDs(std::move(projectIDs)), membershipID(membershipID)
    {
    }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    std::int64_t position;
    std::vector<std::int64_t> projectIDs;
    std::optional<std::int64_t> membershipID;
};

// Filters are always the user's own.
struct Filter::SetTitle final : EntityMutation {
    SetTitle(std::string title, Filter const& of) : title(std::move(title)), filterID(of.id) { }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    std::string title;
    std::int64_t filterID;
};

struct Filter::SetPredicate final : EntityMutation {
    SetPredicate(std::optional<Predicate> predicate, Filter const& of) : predicate(std::move(predicate)), filterID(of.id) { }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    std::optional<Predicate> predicate;
    std::int64_t filterID;
};

// Deletes a batch of records at once: projects need the permission to edit their team's
// projects, activities and time entries the permission to track time in their project's team,
// and one refusal deletes nothing. A record that is already gone (deleted with a project above
// it, or by the other program) counts as deleted. Projects go with their subprojects and leave
// their activities unassigned; time entries are marked deleted at `date`.
struct BatchDeletable::Delete final : EntityMutation {
    Delete(std::vector<BatchDeletable> deletables, kit::Date date) : deletables(std::move(deletables)), date(date) { }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    std::vector<BatchDeletable> deletables;
    kit::Date date;
};
