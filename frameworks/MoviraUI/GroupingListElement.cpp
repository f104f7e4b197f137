#include "frameworks/MoviraUI/GroupingListElement.h"

#include "kit/foundation/Log.h"

GroupingListElement::Elements GroupingListElement::childrenExcludingArchived() const
{
    Elements shown;
    for (auto const& child : m_children) {
        if (!child->isArchived())
            shown.push_back(child);
    }
    return shown;
}

void GroupingListElement::setChildren(Elements children)
{
    m_children = std::move(children);
    for (auto const& child : m_children)
        child->m_parent = weak_from_this();
}

GroupingListElement::Elements displayableChildrenSubtree(std::shared_ptr<GroupingListElement> const& element)
{
    GroupingListElement::Elements subtree;
    if (!element)
        return subtree;
    subtree.push_back(element);
    for (std::size_t next = 0; next < subtree.size(); ++next) {
        for (auto const& child : subtree[next]->children())
            subtree.push_back(child);
    }
    return subtree;
}

VirtualGroupingListElement::VirtualGroupingListElement(RepresentedGroup group, std::optional<TeamMembership> membership, std::string title)
    : m_group(std::move(group))
    , m_membership(std::move(membership))
    , m_title(std::move(title))
{
}

std::optional<ActivityPredicate> VirtualGroupingListElement::selectionPredicate() const
{
    if (m_group.kind == RepresentedGroup::Kind::unassignedActivities)
        return ActivityPredicate::projects({}, ActivityPredicate::IncludeUnassigned::Yes);
    return std::nullopt;
}

std::string VirtualGroupingListElement::persistentKey() const
{
    switch (m_group.kind) {
    case RepresentedGroup::Kind::filters:
        return "filters";
    case RepresentedGroup::Kind::projectsOfMembership:
        return m_membership ? "membership:" + std::to_string(m_membership->id) : "membership:private";
    case RepresentedGroup::Kind::expandableGroup:
        return "group:" + m_group.groupTitle;
    case RepresentedGroup::Kind::allActivities:
        return "allActivities";
    case RepresentedGroup::Kind::unassignedActivities:
        return "unassigned";
    }
    return {};
}

std::optional<std::string> ProjectGroupingListElement::title() const
{
    if (!m_wrapper.backingEntity)
        return std::nullopt;
    return m_wrapper.backingEntity->title;
}

std::optional<ActivityPredicate> ProjectGroupingListElement::selectionPredicate() const
{
    if (auto id = m_wrapper.projectID())
        return ActivityPredicate::projects({ *id });
    return std::nullopt;
}

std::string ProjectGroupingListElement::persistentKey() const
{
    return "project:" + (m_wrapper.projectID() ? std::to_string(*m_wrapper.projectID()) : std::string("none"));
}

std::optional<std::string> FilterGroupingListElement::title() const
{
    if (!m_wrapper.backingEntity)
        return std::nullopt;
    return m_wrapper.backingEntity->title;
}

std::optional<ActivityPredicate> FilterGroupingListElement::selectionPredicate() const
{
    if (!m_wrapper.backingEntity || !m_wrapper.backingEntity->predicate)
        return std::nullopt;
    auto rule = Predicate::parse(*m_wrapper.backingEntity->predicate);
    if (!rule.ok()) {
        // A filter whose rule no longer reads matches nothing rather than everything.
        kit::logOnce("FilterGroupingListElement.unreadableRule", kit::LogLevel::Error, "A filter's rule does not parse: " + rule.error().message);
        return ActivityPredicate::alwaysFalse();
    }
    return ActivityPredicate::rule(*rule);
}

std::string FilterGroupingListElement::persistentKey() const
{
    return "filter:" + (m_wrapper.filterID() ? std::to_string(*m_wrapper.filterID()) : std::string("none"));
}

bool isHeaderElement(GroupingListElement const& element)
{
    auto virtualElement = dynamic_cast<VirtualGroupingListElement const*>(&element);
    return virtualElement && virtualElement->isHeader();
}

std::optional<BatchDeletable> GroupingListElement::batchDeletable() const
{
    if (auto wrapper = projectWrapper(); wrapper && wrapper->backingEntity)
        return BatchDeletable { BatchDeletable::Kind::project, wrapper->backingEntity->id };
    if (auto wrapper = filterWrapper(); wrapper && wrapper->backingEntity)
        return BatchDeletable { BatchDeletable::Kind::filter, wrapper->backingEntity->id };
    return std::nullopt;
}
