#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/BatchDeletable.h"
#include "frameworks/MoviraDatabase/FilterWrapper.h"
#include "frameworks/MoviraDatabase/ProjectWrapper.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "frameworks/MoviraUI/ActivityPredicate.h"

// An item of the sidebar's tree of projects or of the list of filters: a stored project or
// filter, or a row that stands for a group (a team's projects, all activities). Elements are
// built anew with every change of the database; `persistentKey` names the same element in every
// build, which is how selection and expansion find it again. Children are owned by their
// parent; the parent link is weak.
class GroupingListElement : public std::enable_shared_from_this<GroupingListElement> {
public:
    using Elements = std::vector<std::shared_ptr<GroupingListElement>>;

    virtual ~GroupingListElement() = default;

    // The stored entity's id (a project's or a filter's); none for a group row.
    virtual std::optional<std::int64_t> identifier() const = 0;
    virtual std::optional<std::string> title() const = 0;
    virtual bool isEditable() const { return false; }
    virtual std::optional<ProjectWrapper> projectWrapper() const { return std::nullopt; }
    virtual std::optional<FilterWrapper> filterWrapper() const { return std::nullopt; }
    virtual bool isArchived() const { return false; }
    // What selecting this element lets through; none for rows that pick nothing by themselves.
    virtual std::optional<ActivityPredicate> selectionPredicate() const { return std::nullopt; }
    virtual std::string persistentKey() const = 0;
    // What "Delete" on this row removes: its stored project (with its subprojects) or filter;
    // none for a group row or an element without a stored entity.
    std::optional<BatchDeletable> batchDeletable() const;

    Elements const& children() const { return m_children; }
    Elements childrenExcludingArchived() const;
    std::shared_ptr<GroupingListElement> parent() const { return m_parent.lock(); }
    void setChildren(Elements children);

private:
    Elements m_children;
    std::weak_ptr<GroupingListElement> m_parent;
};

// The element and every element below it, archived ones included, parents before children:
// what a collapsed row stands for.
GroupingListElement::Elements displayableChildrenSubtree(std::shared_ptr<GroupingListElement> const& element);

// A row that stands for a group rather than a stored entity.
class VirtualGroupingListElement final : public GroupingListElement {
public:
    // The positions are fixed: the filters header is the first case, the membership header
    // the second, and the third carries the title of a group shown like a parent row.
    struct RepresentedGroup {
        enum class Kind { filters, projectsOfMembership, expandableGroup, allActivities, unassignedActivities };
        Kind kind = Kind::allActivities;
        std::string groupTitle {};
        bool operator==(RepresentedGroup const&) const = default;
    };

    VirtualGroupingListElement(RepresentedGroup group, std::optional<TeamMembership> membership, std::string title);

    std::optional<std::int64_t> identifier() const override { return std::nullopt; }
    std::optional<std::string> title() const override { return m_title; }
    std::optional<ActivityPredicate> selectionPredicate() const override;
    std::string persistentKey() const override;

    RepresentedGroup const& representedGroup() const { return m_group; }
    std::optional<TeamMembership> const& membership() const { return m_membership; }

    bool isMembershipHeader() const { return m_group.kind == RepresentedGroup::Kind::projectsOfMembership; }
    bool isFiltersHeader() const { return m_group.kind == RepresentedGroup::Kind::filters; }
    bool isHeader() const { return isMembershipHeader() || isFiltersHeader(); }

private:
    RepresentedGroup m_group;
    std::optional<TeamMembership> m_membership;
    std::string m_title;
};

// A stored project of one list.
class ProjectGroupingListElement final : public GroupingListElement {
public:
    explicit ProjectGroupingListElement(ProjectWrapper wrapper) : m_wrapper(std::move(wrapper)) { }

    std::optional<std::int64_t> identifier() const override { return m_wrapper.projectID(); }
    std::optional<std::string> title() const override;
    bool isEditable() const override { return m_wrapper.backingEntity.has_value(); }
    std::optional<ProjectWrapper> projectWrapper() const override { return m_wrapper; }
    bool isArchived() const override { return m_wrapper.backingEntity && m_wrapper.backingEntity->isArchived; }
    std::optional<ActivityPredicate> selectionPredicate() const override;
    std::string persistentKey() const override;

private:
    ProjectWrapper m_wrapper;
};

// A stored filter.
class FilterGroupingListElement final : public GroupingListElement {
public:
    explicit FilterGroupingListElement(FilterWrapper wrapper) : m_wrapper(std::move(wrapper)) { }

    std::optional<std::int64_t> identifier() const override { return m_wrapper.filterID(); }
    std::optional<std::string> title() const override;
    bool isEditable() const override { return m_wrapper.backingEntity.has_value(); }
    std::optional<FilterWrapper> filterWrapper() const override { return m_wrapper; }
    std::optional<ActivityPredicate> selectionPredicate() const override;
    std::string persistentKey() const override;

private:
    FilterWrapper m_wrapper;
};

// The header rows: group rows that cannot be selected.
bool isHeaderElement(GroupingListElement const& element);
