#pragma once

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "frameworks/MoviraUI/ActivityListDisplayable.h"
#include "frameworks/MoviraUI/DetailedGroupSpecifier.h"
#include "frameworks/MoviraUI/RowArena.h"
#include "frameworks/MoviraUI/TimelineHolder.h"

// The records a tree was built from, numbered: first the app activities, then the time entries.
// The rows keep numbers into it rather than a copy of each record.
struct ActivityTreeRecords {
    TimelineHolder<AppActivityWithStrings> appActivities;
    TimelineHolder<TaskActivity> taskActivities;
    // Record numbers in the order of the rows that hold them: each row's own records are one
    // stretch of it, so that a row keeps where its stretch lies rather than a list of its own.
    std::vector<std::uint32_t> order {};

    std::size_t count() const { return appActivities.size() + taskActivities.size(); }
    bool isAppActivity(std::uint32_t record) const { return record < appActivities.size(); }
    AppActivityWithStrings const& appActivity(std::uint32_t record) const { return appActivities.activities()[record]; }
    TaskActivity const& taskActivity(std::uint32_t record) const { return taskActivities.activities()[record - appActivities.size()]; }
    kit::Date start(std::uint32_t record) const { return isAppActivity(record) ? appActivity(record).activity.start : taskActivity(record).start; }
    kit::Date end(std::uint32_t record) const { return isAppActivity(record) ? appActivity(record).activity.end : taskActivity(record).end; }
};

// One row of a hierarchical activity list: the groups it stands for (usually one; several when
// a single child was absorbed into it), its children, and the records it holds itself. Its id
// is the chain of its and its ancestors' group keys, so the same group has the same id in every
// rebuilt tree and expansion and selection survive rebuilds. Built off the main thread by the
// holder, then only read.
class ActivityListHierarchyNode final : public ActivityListDisplayable,
                                        public ProjectRepresentable,
                                        public std::enable_shared_from_this<ActivityListHierarchyNode> {
public:
    using Wrapper = ActivityEntry;

    // What a row suggests for a new timer: a project, a title, or both.
    struct TimerSuggestion {
        std::optional<std::int64_t> projectID {};
        std::optional<std::string> title {};
        bool operator==(TimerSuggestion const&) const = default;
    };

    static std::shared_ptr<ActivityListHierarchyNode> makeRoot();

    std::vector<DetailedGroupSpecifierWithHash> const& types() const { return m_absorbed ? m_absorbedTypes : m_id.lastTypes(); }
    std::vector<std::shared_ptr<ActivityListHierarchyNode>> const& children() const { return m_children; }
    std::shared_ptr<ActivityListHierarchyNode> parent() const { return m_parent.lock(); }
    DetailedGroupSpecifierChain const& id() const { return m_id; }
    // Every record under the node, its own first, then its children's in order.
    std::vector<Wrapper> activityTree() const;

    std::optional<DateRangeHolder> dateRange() const override { return m_dateRange; }
    double duration() const override { return m_duration; }
    ActivityInfoPresentation presentation() const override;
    std::vector<ActivityEntry> ownActivities() const override;
    std::vector<ActivityEntry> activities() const override { return activityTree(); }
    std::vector<Predicate> predicates() const override;
    std::vector<BatchDeletable> deletableRecords() const override;

    // The project of a project row (the last project among its groups).
    std::optional<ProjectWrapper> representedProject() const override;

    // The row below this one whose own records lie nearest to `date` (distance 0 inside a
    // record, unless only the distances to the records' edges count), the nearest point and the
    // distance in seconds; none for a tree without records. Of rows at the same distance, the
    // first in the order the list shows them.
    struct ClosestItem {
        std::shared_ptr<ActivityListHierarchyNode> item;
        kit::Date date;
        double distance = 0;
    };
    std::optional<ClosestItem> closestItem(kit::Date date, bool onlyCalculateDistanceToEdges) const;

    std::optional<TimerSuggestion> ownTimerSuggestion() const;
    std::optional<TimerSuggestion> makeTimerSuggestion() const;

    // Building, for the tree builder only.
    std::shared_ptr<ActivityListHierarchyNode> addChild(std::vector<DetailedGroupSpecifierWithHash> types);
    // Makes room for `count` more children and gives the first one's place. The builder's
    // threads then fill the places, each its own, by the addChild below.
    std::size_t addChildPlaces(std::size_t count);
    // Makes the child at a place from addChildPlaces, in a tree's arena.
    std::shared_ptr<ActivityListHierarchyNode> addChild(std::size_t place, std::vector<DetailedGroupSpecifierWithHash> types,
        RowAllocator<std::byte> const& allocator);
    // The node's own records, `count` numbers from `first` of the records' order, with their
    // total duration and span as the builder found them.
    void setOwnRecords(std::shared_ptr<ActivityTreeRecords const> records, std::uint32_t first, std::uint32_t count, double duration,
        std::optional<DateRangeHolder> span);
    bool hasOwnRecords() const { return m_ownCount != 0; }
    // Works out duration and span from the own records' and the children's (children first).
    void summarize();
    // Takes the only child's groups, children and records into this node, which has no records
    // of its own.
    void absorbOnlyChild();
    void setChildren(std::vector<std::shared_ptr<ActivityListHierarchyNode>> children) { m_children = std::move(children); }
    std::vector<std::shared_ptr<ActivityListHierarchyNode>> takeChildren() { return std::exchange(m_children, {}); }

    struct Private { };
    explicit ActivityListHierarchyNode(Private) { }
    ~ActivityListHierarchyNode() override;

private:
    std::shared_ptr<ActivityListHierarchyNode> adopt(std::shared_ptr<ActivityListHierarchyNode> child);
    void collect(std::vector<Wrapper>& into) const;
    std::span<std::uint32_t const> ownRecords() const
    {
        return m_ownCount == 0 ? std::span<std::uint32_t const>() : std::span<std::uint32_t const>(m_records->order).subspan(m_ownFirst, m_ownCount);
    }
    void reparentChildren();

    // A node's groups are its id's last link, but for a node that absorbed its child: its groups
    // and the child's, while its id is the child's.
    std::vector<DetailedGroupSpecifierWithHash> m_absorbedTypes;
    bool m_absorbed = false;
    std::vector<std::shared_ptr<ActivityListHierarchyNode>> m_children;
    std::weak_ptr<ActivityListHierarchyNode> m_parent;
    DetailedGroupSpecifierChain m_id;
    std::shared_ptr<ActivityTreeRecords const> m_records;
    std::uint32_t m_ownFirst = 0;
    std::uint32_t m_ownCount = 0;
    double m_ownDuration = 0;
    std::optional<DateRangeHolder> m_ownSpan;
    double m_duration = 0;
    std::optional<DateRangeHolder> m_dateRange;
    // The rows below this one, worked out with the duration.
    std::size_t m_rowsBelow = 0;
};
