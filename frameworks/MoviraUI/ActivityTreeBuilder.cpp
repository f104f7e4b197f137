#include "frameworks/MoviraUI/ActivityTreeBuilder.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "frameworks/MoviraUI/CountedTime.h"
#include "frameworks/MoviraUI/TextNumbering.h"
#include "frameworks/MoviraUI/WebSiteHost.h"
#include "kit/foundation/Calendar.h"

namespace {

using namespace groupspecifier;

// A record's group at one level, with its hash worked out once.
struct Key {
    Key() = default;
    Key(std::int64_t number, std::string_view text = {}, std::size_t textHash = 0)
        : number(number)
        , text(text)
        , hash(textHash ^ (static_cast<std::size_t>(number) * 0x9e3779b97f4a7c15ULL))
    {
    }
    std::int64_t number = 0;
    std::string_view text {};
    std::size_t hash = 0;
    bool operator==(Key const& other) const { return hash == other.hash && number == other.number && text == other.text; }
};

// Day starts found by the calendar, remembered for the span they cover: records come roughly in
// order, so nearly every look-up is the one before.
class DayStarts {
public:
    kit::Date dayStart(kit::Date date)
    {
        if (!(m_known && date >= m_start && date < m_end)) {
            m_start = m_calendar.startOfDay(date);
            m_end = m_calendar.dateByAdding(kit::CalendarUnit::Day, 1, m_start).value_or(m_start.addingTimeInterval(86400));
            m_known = true;
        }
        return m_start;
    }
    kit::Date hourStart(kit::Date date)
    {
        auto day = dayStart(date);
        return day.addingTimeInterval(std::floor(date.timeIntervalSince(day) / 3600) * 3600);
    }

private:
    kit::Calendar m_calendar = kit::Calendar::current();
    kit::Date m_start {};
    kit::Date m_end {};
    bool m_known = false;
};

// What the levels read of a record, carried along as the records are split, so that a level's
// pass over records spread across the year reads them one after another: the known project (-1
// for none), the application (an entry's own id for a time entry), the title's number, the span
// and the seconds the record counts for.
struct Member {
    std::uint32_t record = 0;
    std::uint32_t title = 0;
    std::int64_t group = 0;
    std::int64_t project = -1;
    kit::Date start {};
    kit::Date end {};
    double seconds = 0;
};

// One group of a level's pass: its key, and where its records lie once they are sorted.
struct Group {
    Key key;
    std::uint32_t offset = 0;
    std::uint32_t count = 0;
};

// The builder's working memory. A year's records need tens of megabytes of it, and memory
// fresh from the system costs a page fault per page on every rebuild (the more so on the data
// queue's threads, whose malloc arenas give such memory back at once), so it is kept for the
// next build: one set, by the largest build so far.
struct Scratch {
    std::vector<Member> all;
    std::vector<Member> sorted;
    std::vector<std::uint32_t> slots;
    std::vector<std::uint32_t> groupOf;
    std::vector<std::uint32_t> numbers;
    std::vector<Group> groups;
    std::vector<double> countedSeconds;
    // Groups by a small number (a project, application or entry id, a title's number), found
    // directly rather than through the hash table: an entry counts only in the pass it names.
    struct DenseEntry {
        std::uint32_t pass = 0;
        std::uint32_t group = 0;
    };
    std::vector<DenseEntry> dense;
    std::uint32_t pass = 0;
};

class ScratchStash {
public:
    static std::unique_ptr<Scratch> take()
    {
        auto& stash = shared();
        std::lock_guard lock(stash.m_mutex);
        if (stash.m_kept)
            return std::move(stash.m_kept);
        return std::make_unique<Scratch>();
    }
    // Keeps `scratch` unless one is kept already (then two builds ran at once).
    static void give(std::unique_ptr<Scratch> scratch)
    {
        for (auto* list : { &scratch->slots, &scratch->groupOf, &scratch->numbers })
            list->clear();
        scratch->all.clear();
        scratch->groups.clear();
        scratch->countedSeconds.clear();
        auto& stash = shared();
        std::lock_guard lock(stash.m_mutex);
        if (!stash.m_kept)
            stash.m_kept = std::move(scratch);
    }

private:
    static ScratchStash& shared()
    {
        static auto* const stash = new ScratchStash;
        return *stash;
    }
    std::mutex m_mutex;
    std::unique_ptr<Scratch> m_kept;
};

class Builder {
public:
    Builder(ActivityTreeInput const& input, std::function<bool()> const& isCancelled)
        : m_input(input)
        , m_isCancelled(isCancelled)
        , m_records(std::make_shared<ActivityTreeRecords>(ActivityTreeRecords { input.appActivities, input.taskActivities }))
        , m_scratch(ScratchStash::take())
        , m_all(m_scratch->all)
        , m_slots(m_scratch->slots)
        , m_groupOf(m_scratch->groupOf)
        , m_sorted(m_scratch->sorted)
        , m_groups(m_scratch->groups)
        , m_countedSeconds(m_scratch->countedSeconds)
    {
        m_appCount = m_records->appActivities.size();
        std::size_t taskCount = m_records->taskActivities.size();
        if (input.projects) {
            for (auto const& [id, wrapper] : input.projects->wrappersByID())
                m_parents[id] = wrapper.backingEntity ? wrapper.backingEntity->parentID : std::nullopt;
        }
        auto count = m_appCount + taskCount;
        m_all.reserve(count);
        // Titles are numbered in one pass in the records' own order; the levels then compare
        // numbers instead of reading texts spread over the whole year.
        auto const& apps = m_records->appActivities.activities();
        auto const& entries = m_records->taskActivities.activities();
        auto& numbers = m_scratch->numbers;
        auto& titles = m_titles;
        auto viewOf = [](std::optional<std::string> const& text) {
            return text ? std::optional<std::string_view>(*text) : std::nullopt;
        };
        titles.numberAll(apps.size(), [&](std::size_t i) { return viewOf(apps[i].activity.windowTitle); }, numbers);
        titles.numberAll(entries.size(), [&](std::size_t i) { return viewOf(entries[i].title); }, numbers);
        auto const& selection = input.records;
        if (selection.appActivities && selection.taskActivities && !selection.appActivitiesDuringTaskActivities)
            countAppActivitiesOutsideEntries();
        for (std::uint32_t i = 0; i < count; ++i) {
            if (isApp(i) ? !selection.appActivities || (!m_countedSeconds.empty() && !(m_countedSeconds[i] > 0)) : !selection.taskActivities)
                continue;
            Member member;
            member.record = i;
            member.title = numbers[i];
            member.group = isApp(i) ? app(i).application.id : task(i).id;
            auto id = projectID(i);
            member.project = id && m_parents.contains(*id) ? *id : -1;
            member.start = m_records->start(i);
            member.end = m_records->end(i);
            member.seconds = isApp(i) && !m_countedSeconds.empty() ? m_countedSeconds[i] : member.end.timeIntervalSince(member.start);
            m_all.push_back(member);
        }
    }

    Builder(Builder const&) = delete;
    Builder& operator=(Builder const&) = delete;
    ~Builder() { ScratchStash::give(std::move(m_scratch)); }

    std::shared_ptr<ActivityListHierarchyNode> build()
    {
        auto root = ActivityListHierarchyNode::makeRoot();
        // A pass looks at no more records than there are.
        // (Only grown: what a pass reads it has written first.)
        if (m_groupOf.size() < m_all.size())
            m_groupOf.resize(m_all.size());
        if (m_sorted.size() < m_all.size())
            m_sorted.resize(m_all.size());
        if (!partition(*root, std::span<Member>(m_all), 0, 0))
            return nullptr;
        // The records now lie in the order of their rows.
        m_records->order.resize(m_all.size());
        for (std::size_t index = 0; index < m_all.size(); ++index)
            m_records->order[index] = m_all[index].record;
        finish(*root, true);
        return root;
    }

private:
    // Each app activity's time outside every entry, where app activities overlapping each other
    // leave the overlap to the earlier one, as the lists' durations count it.
    void countAppActivitiesOutsideEntries()
    {
        m_countedSeconds.assign(m_appCount, 0);
        forEachCountedSpan(allTime(), m_records->appActivities.activities(), m_records->taskActivities.activities(),
            std::function<bool()> {}, [&](CountedSpan const& span) {
                if (span.kind == ActivityType::appActivity)
                    m_countedSeconds[span.record] += span.end - span.start;
            });
    }

    bool isApp(std::uint32_t record) const { return record < m_appCount; }
    AppActivityWithStrings const& app(std::uint32_t record) const { return m_records->appActivity(record); }
    TaskActivity const& task(std::uint32_t record) const { return m_records->taskActivity(record); }
    std::optional<std::int64_t> projectID(std::uint32_t record) const
    {
        return isApp(record) ? app(record).activity.projectID : task(record).projectID;
    }

    bool cancelledNow()
    {
        if (++m_steps % 4096 != 0 || !m_isCancelled)
            return m_cancelled;
        m_cancelled = m_cancelled || m_isCancelled();
        return m_cancelled;
    }

    // The project's ancestors from the top, then the project; [-1] without a known project.
    std::vector<std::int64_t> const& projectChain(std::optional<std::int64_t> id)
    {
        std::int64_t key = id && m_parents.contains(*id) ? *id : -1;
        auto found = m_chains.find(key);
        if (found != m_chains.end())
            return found->second;
        std::vector<std::int64_t> chain { key };
        for (auto parent = key == -1 ? std::nullopt : m_parents[key]; parent && chain.size() < 64; parent = m_parents[*parent]) {
            if (!m_parents.contains(*parent) || std::find(chain.begin(), chain.end(), *parent) != chain.end())
                break;
            chain.insert(chain.begin(), *parent);
        }
        return m_chains.emplace(key, std::move(chain)).first->second;
    }

    std::optional<Key> keyOf(GroupingLevel level, Member const& member, std::size_t depth)
    {
        auto record = member.record;
        bool appRecord = isApp(record);
        switch (level) {
        case GroupingLevel::project:
            return Key { member.project };
        case GroupingLevel::projectHierarchy: {
            auto const& chain = projectChain(projectID(record));
            if (depth >= chain.size())
                return std::nullopt;
            return Key { chain[depth], {} };
        }
        case GroupingLevel::taskActivityKind:
            return appRecord ? std::nullopt : std::optional<Key>(Key { 1, {} });
        case GroupingLevel::taskTitle: {
            if (appRecord)
                return std::nullopt;
            return Key { member.title };
        }
        case GroupingLevel::taskActivity:
        case GroupingLevel::timeEntryInContext:
            return appRecord ? std::nullopt : std::optional<Key>(Key { member.group });
        case GroupingLevel::application:
            return appRecord ? std::optional<Key>(Key { member.group }) : std::nullopt;
        case GroupingLevel::windowTitle:
            if (!appRecord)
                return std::nullopt;
            return Key { member.title };
        case GroupingLevel::location: {
            if (!appRecord)
                return std::nullopt;
            auto const& activity = app(record).activity;
            if (activity.url) {
                if (auto host = webSiteHost(*activity.url); !host.empty())
                    return Key { 1, host, std::hash<std::string_view> {}(host) };
            }
            if (activity.documentPath && !activity.documentPath->empty())
                return Key { 2, *activity.documentPath, std::hash<std::string> {}(*activity.documentPath) };
            return std::nullopt;
        }
        case GroupingLevel::day:
            return Key { static_cast<std::int64_t>(m_days.dayStart(member.start).timeIntervalSince1970()), {} };
        case GroupingLevel::hour:
            return Key { static_cast<std::int64_t>(m_days.hourStart(member.start).timeIntervalSince1970()), {} };
        case GroupingLevel::singleActivity:
            return Key { appRecord ? app(record).activity.id : -task(record).id - 1, {} };
        }
        return std::nullopt;
    }

    DetailedGroupSpecifier specifierOf(GroupingLevel level, std::uint32_t record, Key const& key)
    {
        switch (level) {
        case GroupingLevel::project:
        case GroupingLevel::projectHierarchy: {
            if (key.number == -1 || !m_input.projects)
                return ProjectGroup {};
            auto wrapper = m_input.projects->find(key.number);
            // Nested under its parents, a project's row shows its own title alone.
            if (wrapper && wrapper->backingEntity && level == GroupingLevel::projectHierarchy)
                wrapper->joinedTitleChain = wrapper->backingEntity->title;
            return ProjectGroup { wrapper };
        }
        case GroupingLevel::taskActivityKind:
            return DetailedGroupSpecifier::taskActivityGroup();
        case GroupingLevel::taskTitle:
            return task(record).title ? Title { GroupedTitle { *task(record).title } } : Title {};
        case GroupingLevel::taskActivity:
            return TimeEntry { task(record) };
        case GroupingLevel::timeEntryInContext:
            return TimeEntryInContext { task(record), m_days.dayStart(task(record).start) };
        case GroupingLevel::application:
            return ApplicationGroup { app(record).application };
        case GroupingLevel::windowTitle:
            return WindowTitle { key.number == 0 ? std::string() : std::string(m_titles.text(static_cast<std::uint32_t>(key.number))) };
        case GroupingLevel::location:
            if (key.number == 1)
                return Domain { std::string(key.text) };
            return Document { std::string(key.text) };
        case GroupingLevel::day:
            return Day { kit::Date(static_cast<double>(key.number)) };
        case GroupingLevel::hour:
            return Hour { kit::Date(static_cast<double>(key.number)) };
        case GroupingLevel::singleActivity:
            if (isApp(record))
                return SingleAppActivity { app(record).activity };
            return TimeEntry { task(record) };
        }
        return ProjectGroup {};
    }

    // Which records a level looks at; the others go on to the next level untouched.
    enum class Applies { both, appActivities, taskActivities };
    static Applies appliesTo(GroupingLevel level)
    {
        switch (level) {
        case GroupingLevel::taskActivityKind:
        case GroupingLevel::taskTitle:
        case GroupingLevel::taskActivity:
        case GroupingLevel::timeEntryInContext:
            return Applies::taskActivities;
        case GroupingLevel::application:
        case GroupingLevel::windowTitle:
        case GroupingLevel::location:
            return Applies::appActivities;
        default:
            return Applies::both;
        }
    }

    // Numbers each looked-at record's group (or kNoGroup) in `m_groupOf`, appending the groups
    // to `m_groups` in the order they are first seen. Keys of a small number alone are found in
    // the direct table; others in an open-addressing table shared by every pass, cleared only as
    // far as this pass uses it.
    static constexpr std::uint32_t kNoGroup = ~std::uint32_t(0);
    static constexpr std::int64_t kDenseLimit = std::int64_t(1) << 22;
    bool assignGroups(GroupingLevel level, std::span<Member const> looked, std::size_t depth, std::size_t firstGroup)
    {
        // The levels whose key is a number the records carry get a pass of their own, without
        // the general look-up's switch per record; the keys are those keyOf gives.
        switch (level) {
        case GroupingLevel::project:
            return assignGroupsBy(looked, firstGroup, [](Member const& member) { return std::optional<Key>(Key { member.project }); });
        case GroupingLevel::application:
            return assignGroupsBy(looked, firstGroup,
                [this](Member const& member) { return isApp(member.record) ? std::optional<Key>(Key { member.group }) : std::nullopt; });
        case GroupingLevel::windowTitle:
            return assignGroupsBy(looked, firstGroup,
                [this](Member const& member) { return isApp(member.record) ? std::optional<Key>(Key { member.title }) : std::nullopt; });
        case GroupingLevel::taskTitle:
            return assignGroupsBy(looked, firstGroup,
                [this](Member const& member) { return isApp(member.record) ? std::nullopt : std::optional<Key>(Key { member.title }); });
        case GroupingLevel::taskActivity:
        case GroupingLevel::timeEntryInContext:
            return assignGroupsBy(looked, firstGroup,
                [this](Member const& member) { return isApp(member.record) ? std::nullopt : std::optional<Key>(Key { member.group }); });
        default:
            return assignGroupsBy(looked, firstGroup, [&](Member const& member) { return keyOf(level, member, depth); });
        }
    }

    template<typename KeyOf>
    bool assignGroupsBy(std::span<Member const> looked, std::size_t firstGroup, KeyOf const& keyOf)
    {
        auto& dense = m_scratch->dense;
        if (++m_scratch->pass == 0) {
            std::fill(dense.begin(), dense.end(), Scratch::DenseEntry {});
            m_scratch->pass = 1;
        }
        auto pass = m_scratch->pass;
        // The hash table is cleared only once a key needs it.
        std::size_t mask = 0;
        for (std::size_t index = 0; index < looked.size(); ++index) {
            if (cancelledNow())
                return false;
            auto key = keyOf(looked[index]);
            if (!key) {
                m_groupOf[index] = kNoGroup;
                continue;
            }
            if (key->text.empty() && key->number >= -1 && key->number < kDenseLimit) {
                auto at = static_cast<std::size_t>(key->number + 1);
                if (at >= dense.size())
                    dense.resize(std::min<std::size_t>(std::max(at + 1, dense.size() * 2), kDenseLimit + 1));
                auto& entry = dense[at];
                if (entry.pass != pass) {
                    m_groups.push_back({ *key, 0, 0 });
                    entry = { pass, static_cast<std::uint32_t>(m_groups.size() - firstGroup - 1) };
                }
                m_groupOf[index] = entry.group;
                continue;
            }
            if (mask == 0) {
                std::size_t capacity = 16;
                while (capacity < looked.size() * 2)
                    capacity *= 2;
                if (m_slots.size() < capacity)
                    m_slots.resize(capacity);
                std::fill(m_slots.begin(), m_slots.begin() + static_cast<std::ptrdiff_t>(capacity), 0);
                mask = capacity - 1;
            }
            // Mixed, as the table goes by the low bits and keys such as day starts share theirs.
            auto mixed = (key->hash ^ (key->hash >> 31)) * 0xbf58476d1ce4e5b9ULL;
            for (auto at = (mixed ^ (mixed >> 29)) & mask;; at = (at + 1) & mask) {
                auto slot = m_slots[at];
                if (slot == 0) {
                    m_groups.push_back({ *key, 0, 0 });
                    auto number = static_cast<std::uint32_t>(m_groups.size() - firstGroup);
                    m_slots[at] = number;
                    m_groupOf[index] = number - 1;
                    break;
                }
                if (m_groups[firstGroup + slot - 1].key == *key) {
                    m_groupOf[index] = slot - 1;
                    break;
                }
            }
        }
        return true;
    }

    // Splits the records among new children of `node` by the level at `levelIndex`; records the
    // level does not apply to go on to the next level in `node` itself. Records are numbered app
    // activities first and stay in ascending order, so the records of one kind are a contiguous
    // part of `records`. The looked-at part is sorted in place by group (a counting sort that
    // keeps each group's records in order), so the children work on parts of the same array.
    bool partition(ActivityListHierarchyNode& node, std::span<Member> records, std::size_t levelIndex, std::size_t depth)
    {
        auto const& levels = m_input.levels;
        if (records.empty())
            return true;
        if (levelIndex >= levels.size()) {
            keepOwnRecords(node, records);
            return !cancelledNow();
        }
        auto level = levels[levelIndex];
        auto firstTask = static_cast<std::size_t>(
            std::partition_point(records.begin(), records.end(), [&](Member const& member) { return isApp(member.record); }) - records.begin());
        auto applies = appliesTo(level);
        std::span<Member> looked = records;
        switch (applies) {
        case Applies::appActivities:
            looked = records.first(firstTask);
            break;
        case Applies::taskActivities:
            looked = records.subspan(firstTask);
            break;
        case Applies::both:
            break;
        }
        auto firstGroup = m_groups.size();
        if (!assignGroups(level, looked, depth, firstGroup))
            return false;
        auto groupCount = m_groups.size() - firstGroup;
        std::uint32_t passedCount = 0;
        for (std::size_t index = 0; index < looked.size(); ++index) {
            auto group = m_groupOf[index];
            if (group == kNoGroup)
                ++passedCount;
            else
                ++m_groups[firstGroup + group].count;
        }
        // Records without a group go where they stay next to the records the level skips: after
        // the groups when the skipped records follow, before them when they come first.
        bool passedFirst = applies == Applies::taskActivities;
        std::uint32_t offset = passedFirst ? passedCount : 0;
        for (std::size_t group = 0; group < groupCount; ++group) {
            m_groups[firstGroup + group].offset = offset;
            offset += m_groups[firstGroup + group].count;
        }
        // Records all of one group, or all without one, are in their place already.
        if (groupCount + (passedCount != 0 ? 1 : 0) > 1) {
            std::uint32_t passedAt = passedFirst ? 0 : offset;
            for (std::size_t index = 0; index < looked.size(); ++index) {
                auto group = m_groupOf[index];
                auto at = group == kNoGroup ? passedAt++ : m_groups[firstGroup + group].offset++;
                m_sorted[at] = looked[index];
            }
            std::copy(m_sorted.begin(), m_sorted.begin() + static_cast<std::ptrdiff_t>(looked.size()), looked.begin());
            for (std::size_t group = 0; group < groupCount; ++group)
                m_groups[firstGroup + group].offset -= m_groups[firstGroup + group].count;
        }

        bool nested = level == GroupingLevel::projectHierarchy;
        node.reserveChildren(groupCount);
        for (std::size_t group = 0; group < groupCount; ++group) {
            // The groups of deeper levels are added above this level's and dropped again.
            auto const found = m_groups[firstGroup + group];
            auto members = looked.subspan(found.offset, found.count);
            std::vector<DetailedGroupSpecifierWithHash> types;
            types.emplace_back(specifierOf(level, members.front().record, found.key));
            auto child = node.addChild(std::move(types), m_allocator);
            bool built = nested ? partition(*child, members, levelIndex, depth + 1) : partition(*child, members, levelIndex + 1, 0);
            m_groups.resize(firstGroup + groupCount);
            if (!built)
                return false;
            finish(*child, false);
        }
        m_groups.resize(firstGroup);
        auto passed = passedFirst ? looked.first(passedCount) : looked.subspan(looked.size() - passedCount);
        if (nested) {
            // Records of this very project stay on the project's row.
            if (!passed.empty())
                keepOwnRecords(node, passed);
            return true;
        }
        // The records the level passes on (those it skips and, rarely, those of the right kind it
        // has no group for, such as a page without a host) lie together, still in order.
        switch (applies) {
        case Applies::appActivities:
            return partition(node, records.subspan(firstTask - passedCount), levelIndex + 1, 0);
        case Applies::taskActivities:
            return partition(node, records.first(firstTask + passedCount), levelIndex + 1, 0);
        case Applies::both:
            break;
        }
        return partition(node, passed, levelIndex + 1, 0);
    }

    void keepOwnRecords(ActivityListHierarchyNode& node, std::span<Member const> members)
    {
        double duration = 0;
        std::optional<DateRangeHolder> span;
        for (auto const& member : members) {
            duration += member.seconds;
            extendSpan(span, member.start, member.end);
        }
        node.setOwnRecords(m_records, static_cast<std::uint32_t>(members.data() - m_all.data()), static_cast<std::uint32_t>(members.size()),
            duration, span);
    }

    void finish(ActivityListHierarchyNode& node, bool isRoot)
    {
        node.summarize();
        if (node.children().empty())
            return;
        auto children = node.takeChildren();
        if (m_input.durationThreshold > 0) {
            std::erase_if(children, [&](auto const& child) { return child->duration() < m_input.durationThreshold; });
        }
        sortDisplayables(children, m_input.sortDescriptor);
        node.setChildren(std::move(children));
        if (!isRoot && m_input.absorbsSingleElementChildren && node.children().size() == 1 && !node.hasOwnRecords())
            node.absorbOnlyChild();
    }

    ActivityTreeInput const& m_input;
    std::function<bool()> const& m_isCancelled;
    // The records the rows number, kept alive by the rows; their order is filled in once the
    // rows are built.
    std::shared_ptr<ActivityTreeRecords> m_records;
    std::size_t m_appCount = 0;
    std::unique_ptr<Scratch> m_scratch;
    std::vector<Member>& m_all;
    // Scratch of the levels' passes, reused by every pass.
    std::vector<std::uint32_t>& m_slots;
    std::vector<std::uint32_t>& m_groupOf;
    std::vector<Member>& m_sorted;
    std::vector<Group>& m_groups;
    // Filled only when app activities count for their time outside entries alone.
    std::vector<double>& m_countedSeconds;
    // The rows are made in one arena of the tree's own.
    RowAllocator<std::byte> m_allocator { std::make_shared<RowArena>() };
    std::unordered_map<std::int64_t, std::optional<std::int64_t>> m_parents;
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> m_chains;
    // The records' titles by number: the rows' titles are copied from here, where they lie
    // together, rather than from records spread over the year.
    TextNumbering m_titles;
    DayStarts m_days;
    std::size_t m_steps = 0;
    bool m_cancelled = false;
};

}

void sortDisplayables(std::vector<std::shared_ptr<ActivityListHierarchyNode>>& nodes, kit::SortDescriptor const& sort)
{
    if (nodes.size() < 2)
        return;
    auto key = sort.key.value_or("");
    // Titles decide only between rows the sort key finds equal, so each is made when first needed.
    std::vector<std::optional<std::string>> titles(nodes.size());
    std::vector<std::size_t> order(nodes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto titleOf = [&](std::size_t index) -> std::string const& {
        if (!titles[index])
            titles[index] = nodes[index]->presentation().title;
        return *titles[index];
    };
    // The sort key's values, read once per row rather than once per comparison.
    enum class By { comparator, duration, start, title } by = sort.comparator ? By::comparator
        : key == "duration"                                                 ? By::duration
        : key == "dateRange.start"                                          ? By::start
                                                                            : By::title;
    std::vector<double> values;
    if (by == By::duration || by == By::start) {
        values.reserve(nodes.size());
        for (auto const& node : nodes) {
            if (by == By::duration)
                values.push_back(node->duration());
            else
                values.push_back(node->dateRange() ? node->dateRange()->start.timeIntervalSince1970() : kit::Date().timeIntervalSince1970());
        }
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int comparison = 0;
        if (by == By::comparator)
            comparison = sort.comparator(std::any(static_cast<ActivityListHierarchyNode const*>(nodes[a].get())),
                std::any(static_cast<ActivityListHierarchyNode const*>(nodes[b].get())));
        else if (by != By::title)
            comparison = values[a] < values[b] ? -1 : (values[a] > values[b] ? 1 : 0);
        if (comparison == 0)
            return titleOf(a) < titleOf(b);
        return sort.ascending ? comparison < 0 : comparison > 0;
    });
    std::vector<std::shared_ptr<ActivityListHierarchyNode>> sorted;
    sorted.reserve(nodes.size());
    for (auto index : order)
        sorted.push_back(std::move(nodes[index]));
    nodes = std::move(sorted);
}

std::shared_ptr<ActivityListHierarchyNode> buildActivityTree(ActivityTreeInput const& input, std::function<bool()> const& isCancelled)
{
    return Builder(input, isCancelled).build();
}
