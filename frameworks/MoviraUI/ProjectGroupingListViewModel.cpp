#include "frameworks/MoviraUI/ProjectGroupingListViewModel.h"

#include <algorithm>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/DurationFormatter.h"
#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/ActivityHolder.h"
#include "frameworks/MoviraUI/WebSiteHost.h"
#include "kit/foundation/Localization.h"

namespace {

GroupingListElement::Elements elementsOf(std::vector<ProjectTree::Node> const& nodes, ProjectsHolder const& holder)
{
    GroupingListElement::Elements elements;
    for (auto const& node : nodes) {
        auto wrapper = holder.find(node.project.id).value_or(ProjectWrapper { node.project, node.project.title });
        auto element = std::make_shared<ProjectGroupingListElement>(std::move(wrapper));
        element->setChildren(elementsOf(node.children, holder));
        elements.push_back(std::move(element));
    }
    return elements;
}

bool isUnassignedElement(GroupingListElement const& element)
{
    auto virtualElement = dynamic_cast<VirtualGroupingListElement const*>(&element);
    return virtualElement && virtualElement->representedGroup().kind == VirtualGroupingListElement::RepresentedGroup::Kind::unassignedActivities;
}

std::optional<std::string> formatted(double seconds)
{
    if (seconds <= 0)
        return std::nullopt;
    return DurationFormatter::abbreviated.format(seconds);
}

// The host of a dropped address, as a rule that picks the pages of that site.
std::optional<Predicate> ruleForURL(std::string const& url)
{
    auto host = webSiteHost(url);
    if (host.empty())
        return std::nullopt;
    return Predicate::compare(Predicate::Field::url, Predicate::Operator::contains, "://" + std::string(host));
}

kit::Status widenRule(DatabaseMutator& mutator, Project const& project, std::vector<Predicate> const& added)
{
    auto widened = GroupingListViewModel::widenedRule(project.predicate, added);
    if (!widened)
        return widened.error();
    return mutator.setProjectPredicate(project.id, *widened);
}

}

std::shared_ptr<ProjectGroupingListViewModel> ProjectGroupingListViewModel::make(std::shared_ptr<PotentiallyMutableDatabase> db,
    std::shared_ptr<ProjectsHolder const> projects, std::optional<TeamMembership> membership, bool userHasTeams,
    rx::Observable<ItemDurations> totalDurationsByElement, rx::Observable<TimelineHolder<TaskActivity>> normalTaskActivities)
{
    auto model = std::make_shared<ProjectGroupingListViewModel>(Private {}, std::move(db), std::move(projects), std::move(membership), userHasTeams);
    model->bind(std::move(totalDurationsByElement), std::move(normalTaskActivities));
    return model;
}

ProjectGroupingListViewModel::ProjectGroupingListViewModel(Private, std::shared_ptr<PotentiallyMutableDatabase> db,
    std::shared_ptr<ProjectsHolder const> projects, std::optional<TeamMembership> membership, bool userHasTeams)
    : m_db(std::move(db))
    , m_projects(std::move(projects))
    , m_membership(std::move(membership))
    , m_userHasTeams(userHasTeams)
{
    using Group = VirtualGroupingListElement::RepresentedGroup;
    std::string title = m_membership ? m_membership->teamTitle
        : userHasTeams             ? kit::localized("Private Projects", "Header of the user's own projects when the user is in a team.")
                                   : kit::localized("Projects", "Header of the project list.");
    auto header = std::make_shared<VirtualGroupingListElement>(Group { Group::Kind::projectsOfMembership, {} }, m_membership, title);
    auto children = m_projects ? elementsOf(m_projects->tree().roots, *m_projects) : Elements {};
    if (!m_membership) {
        children.push_back(std::make_shared<VirtualGroupingListElement>(Group { Group::Kind::unassignedActivities, {} }, std::nullopt,
            kit::localized("No Project", "Title of the group of activities without a project.")));
    }
    header->setChildren(std::move(children));
    m_headers = { header };
}

std::vector<std::string> ProjectGroupingListViewModel::supportedDragTypes()
{
    return { kActivitiesPasteboardType, kGroupingListElementsPasteboardType, kit::kPasteboardTypeURL };
}

void ProjectGroupingListViewModel::bind(rx::Observable<ItemDurations> durations, rx::Observable<TimelineHolder<TaskActivity>> entries)
{
    auto weak = weak_from_this();
    durations.observeOn(rx::MainScheduler::instance())
        .subscribe([weak](ItemDurations const& value) {
            if (auto self = weak.lock()) {
                self->m_durations = value;
                self->m_reload.accept(rx::Unit {});
            }
        })
        .disposedBy(m_disposeBag);
    entries.observeOn(rx::MainScheduler::instance())
        .subscribe([weak](TimelineHolder<TaskActivity> const& value) {
            if (auto self = weak.lock())
                self->m_taskActivities = value;
        })
        .disposedBy(m_disposeBag);
}

std::optional<std::string> ProjectGroupingListViewModel::badgeValue(GroupingListElement const& element, bool includeSubelements) const
{
    if (isUnassignedElement(element))
        return formatted(m_durations.duration(ItemDurations::Item::unassigned()));
    auto wrapper = element.projectWrapper();
    if (!wrapper || !wrapper->projectID())
        return std::nullopt;
    double seconds = m_durations.duration(ItemDurations::Item::project(*wrapper->projectID()));
    if (includeSubelements) {
        for (auto const& child : element.children()) {
            for (auto const& below : displayableChildrenSubtree(child)) {
                if (auto id = below->identifier())
                    seconds += m_durations.duration(ItemDurations::Item::project(*id));
            }
        }
    }
    return formatted(seconds);
}

bool ProjectGroupingListViewModel::permissionAvailable(TeamMembership::Permission permission, GroupingListElement const&) const
{
    return !m_membership || m_membership->hasPermission(permission);
}

ProjectGroupingListViewModel::DropKind ProjectGroupingListViewModel::dropKind(kit::Pasteboard const& pasteboard,
    kit::DragOperation operationMask, GroupingListElement const* target, long childIndex) const
{
    if (!target)
        return DropKind::none;
    bool ontoProject = childIndex == -1 && target->projectWrapper() && target->projectWrapper()->projectID();
    bool mayEdit = permissionAvailable(TeamMembership::Permission::editProjects, *target);
    if (readPasteboardActivities(pasteboard)) {
        if (childIndex != -1 || (!ontoProject && !isUnassignedElement(*target)))
            return DropKind::none;
        if (!permissionAvailable(TeamMembership::Permission::trackTime, *target))
            return DropKind::none;
        // The desktop narrows the operations to Copy while Option is held.
        bool option = operationMask == kit::DragOperation::Copy;
        return option && ontoProject && mayEdit ? DropKind::rule : DropKind::activities;
    }
    if (!GroupingListViewModel::readElementKeys(pasteboard).empty())
        return mayEdit && (ontoProject || isHeaderElement(*target)) ? DropKind::elements : DropKind::none;
    if (pasteboard.stringForType(kit::kPasteboardTypeURL))
        return ontoProject && mayEdit ? DropKind::url : DropKind::none;
    return DropKind::none;
}

std::vector<std::int64_t> ProjectGroupingListViewModel::movableProjects(kit::Pasteboard const& pasteboard,
    std::optional<std::int64_t> newParent) const
{
    std::vector<std::int64_t> ids;
    for (auto const& key : GroupingListViewModel::readElementKeys(pasteboard)) {
        if (!key.starts_with("project:"))
            continue;
        auto id = std::strtoll(key.c_str() + 8, nullptr, 10);
        // Only projects of this very list move here, and never under themselves.
        if (m_projects && m_projects->find(id) && id != newParent)
            ids.push_back(id);
    }
    return ids;
}

kit::DragOperation ProjectGroupingListViewModel::validateDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
    std::shared_ptr<GroupingListElement> const& proposedItem, long proposedChildIndex) const
{
    switch (dropKind(pasteboard, operationMask, proposedItem.get(), proposedChildIndex)) {
    case DropKind::none:
        return kit::DragOperation::None;
    case DropKind::rule:
    case DropKind::url:
        return kit::DragOperation::Copy;
    case DropKind::elements:
        return movableProjects(pasteboard, proposedItem->identifier()).empty() ? kit::DragOperation::None : kit::DragOperation::Move;
    case DropKind::activities:
        return kit::DragOperation::Move;
    }
    return kit::DragOperation::None;
}

GroupingListDropResult ProjectGroupingListViewModel::acceptDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
    std::shared_ptr<GroupingListElement> const& item, long childIndex)
{
    GroupingListDropResult result;
    auto kind = dropKind(pasteboard, operationMask, item.get(), childIndex);
    if (kind == DropKind::none || !m_db)
        return result;
    auto target = item->projectWrapper() ? item->projectWrapper()->backingEntity : std::nullopt;
    std::optional<std::int64_t> projectID = target ? std::optional<std::int64_t>(target->id) : std::nullopt;
    auto file = std::string_view(__FILE__);
    if (kind == DropKind::activities || kind == DropKind::rule) {
        auto dropped = *readPasteboardActivities(pasteboard);
        result.dropResult = m_db->mutateOrPresentError(file, __LINE__, [&](DatabaseMutator& mutator) -> kit::Status {
            if (!dropped.appActivityIDs.empty()) {
                if (auto status = AppActivity::SetProjectID(projectID, dropped.appActivityIDs).enforcePermissionsAndApply(mutator); !status.ok())
                    return status;
            }
            if (!dropped.taskActivityIDs.empty()) {
                if (auto status = TaskActivity::SetProjectID(projectID, dropped.taskActivityIDs).enforcePermissionsAndApply(mutator); !status.ok())
                    return status;
            }
            if (kind == DropKind::rule && target && !dropped.predicates.empty())
                return widenRule(mutator, *target, dropped.predicates);
            return {};
        });
        if (!result.dropResult)
            return result;
        result.dropTypes.insert(GroupingListDropType::activity());
        if (kind == DropKind::rule && !dropped.predicates.empty())
            result.dropTypes.insert(GroupingListDropType::predicate());
        // Entries keep their own project: the list warns about activities that lie inside one.
        for (auto const& entry : m_taskActivities.activities()) {
            bool inside = std::any_of(dropped.appActivitySpans.begin(), dropped.appActivitySpans.end(),
                [&](DateRangeHolder const& span) { return span.start >= entry.start && span.end <= entry.end && entry.end > entry.start; });
            if (inside && std::find(dropped.taskActivityIDs.begin(), dropped.taskActivityIDs.end(), entry.id) == dropped.taskActivityIDs.end())
                result.dropTypes.insert(GroupingListDropType::activityInsideTaskActivity(entry));
        }
        return result;
    }
    if (kind == DropKind::url) {
        auto rule = ruleForURL(*pasteboard.stringForType(kit::kPasteboardTypeURL));
        if (!rule)
            return result;
        result.dropResult = m_db->mutateOrPresentError(file, __LINE__, [&](DatabaseMutator& mutator) { return widenRule(mutator, *target, { *rule }); });
        if (result.dropResult)
            result.dropTypes.insert(GroupingListDropType::url());
        return result;
    }
    auto moved = movableProjects(pasteboard, projectID);
    if (moved.empty())
        return result;
    result.dropResult = m_db->mutateOrPresentError(file, __LINE__, [&](DatabaseMutator& mutator) -> kit::Status {
        for (auto id : moved) {
            if (auto status = mutator.moveProject(id, projectID); !status.ok())
                return status;
        }
        return {};
    });
    if (result.dropResult) {
        result.dropTypes.insert(GroupingListDropType::otherElement());
        result.shouldExpandElement = projectID.has_value();
    }
    return result;
}
