#include "frameworks/MoviraUI/ActivityTreeBuilder.h"

#include <algorithm>
#include <any>
#include <atomic>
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
#include "kit/foundation/Threads.h"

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

struct KeyHash {
    std::size_t operator()(Key const& key) const { return key.hash; }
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
// next build, by the largest build so far: one set for the records, one for each thread's passes.
struct RecordScratch {
    std::vector<Member> all;
    std::vector<std::uint32_t> numbers;
    std::vector<double> countedSeconds;

    std::size_t capacity() const { return all.capacity(); }
    void clear()
    {
        all.clear();
        numbers.clear();
        countedSeconds.clear();
    }
};

struct PassScratch {
    std::vector<Member> sorted;
    std::vector<std::uint32_t> slots;
    std::vector<std::uint32_t> groupOf;
    std::vector<Group> groups;
    // Groups by a small number (a project, application or entry id, a title's number), found
    // directly rather than through the hash table: an entry counts only in the pass it names.
    struct DenseEntry {
        std::uint32_t pass = 0;
        std::uint32_t group = 0;
    };
    std::vector<DenseEntry> dense;
    std::uint32_t pass = 0;

    std::size_t capacity() const { return sorted.capacity(); }
    void clear()
    {
        slots.clear();
        groupOf.clear();
        groups.clear();
    }
};

// The most threads one build uses; beyond this the passes wait on memory rather than work.
constexpr std::size_t kMaximumThreads = 8;
// A build chooses its threads by this many records each.
constexpr std::size_t kRecordsPerThread = 20'000;

template<typename Scratch>
class ScratchStash {
public:
    static std::unique_ptr<Scratch> take()
    {
        auto& stash = shared();
        std::lock_guard lock(stash.m_mutex);
        if (stash.m_kept.empty())
            return std::make_unique<Scratch>();
        // The largest first: the first taken does the passes over all records.
        auto largest = std::max_element(stash.m_kept.begin(), stash.m_kept.end(),
            [](auto const& a, auto const& b) { return a->capacity() < b->capacity(); });
        auto scratch = std::move(*largest);
        stash.m_kept.erase(largest);
        return scratch;
    }
    // Keeps `scratch` unless as many are kept as one build uses (more ran at once).
    static void give(std::unique_ptr<Scratch> scratch)
    {
        scratch->clear();
        auto& stash = shared();
        std::lock_guard lock(stash.m_mutex);
        if (stash.m_kept.size() < kMaximumThreads + 1)
            stash.m_kept.push_back(std::move(scratch));
    }

private:
    static ScratchStash& shared()
    {
        static auto* const stash = new ScratchStash;
        return *stash;
    }
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Scratch>> m_kept;
};

template<typename Scratch>
class KeptScratch {
public:
    KeptScratch() : m_scratch(ScratchStash<Scratch>::take()) { }
    KeptScratch(KeptScratch const&) = delete;
    KeptScratch& operator=(KeptScratch const&) = delete;
    ~KeptScratch() { ScratchStash<Scratch>::give(std::move(m_scratch)); }
    Scratch& operator*() const { return *m_scratch; }
    Scratch* operator->() const { return m_scratch.get(); }

private:
    std::unique_ptr<Scratch> m_scratch;
};

// A part of the tree left for any thread to build: the row's parent and place, its group, its
// records, and the level they are split by next.
struct Subtree {
    ActivityListHierarchyNode* parent = nullptr;
    std::size_t place = 0;
    GroupingLevel level {};
    Key key {};
    std::span<Member> members {};
    std::size_t levelIndex = 0;
    std::size_t depth = 0;
};

// What every thread of one build reads: the records and what the levels read of them, the
// titles' numbers, the projects' parents; and whether the build was cancelled.
class TreeRecords {
public:
    TreeRecords(ActivityTreeInput const& input, std::function<bool()> const& isCancelled)
        : input(input)
        , records(std::make_shared<ActivityTreeRecords>(ActivityTreeRecords { input.appActivities, input.taskActivities }))
        , all(m_scratch->all)
        , m_isCancelled(isCancelled)
    {
        appCount = records->appActivities.size();
        std::size_t taskCount = records->taskActivities.size();
        if (input.projects) {
            for (auto const& [id, wrapper] : input.projects->wrappersByID())
                parents[id] = wrapper.backingEntity ? wrapper.backingEntity->parentID : std::nullopt;
        }
        auto count = appCount + taskCount;
        m_threads = input.maximumThreads != 0
            ? input.maximumThreads
            : std::clamp<std::size_t>(count / kRecordsPerThread, 1, std::min(kMaximumThreads, kit::hardwareThreads()));
        // Titles are numbered in the records' own order (on the build's threads); the levels then compare
        // numbers instead of reading texts spread over the whole year.
        auto const& apps = records->appActivities.activities();
        auto const& entries = records->taskActivities.activities();
        auto& numbers = m_scratch->numbers;
        auto viewOf = [](std::optional<std::string> const& text) {
            return text ? std::optional<std::string_view>(*text) : std::nullopt;
        };
        titles.numberAll(apps.size(), [&](std::size_t i) { return viewOf(apps[i].activity.windowTitle); }, numbers, m_threads);
        titles.numberAll(entries.size(), [&](std::size_t i) { return viewOf(entries[i].title); }, numbers, m_threads);
        auto const& selection = input.records;
        auto& counted = m_scratch->countedSeconds;
        if (selection.appActivities && selection.taskActivities && !selection.appActivitiesDuringTaskActivities)
            countAppActivitiesOutsideEntries(counted);
        // Each thread reads its share of the records into its part of `all`; the parts close up
        // where the selection left records out.
        all.resize(count);
        auto shares = std::min<std::size_t>(m_threads, std::max<std::size_t>(1, count));
        std::vector<std::size_t> kept(shares);
        kit::runOnThreads(shares, [&](std::size_t share) {
            auto first = static_cast<std::uint32_t>(count * share / shares);
            auto last = static_cast<std::uint32_t>(count * (share + 1) / shares);
            auto* into = all.data() + first;
            for (auto i = first; i < last; ++i) {
                if (isApp(i) ? !selection.appActivities || (!counted.empty() && !(counted[i] > 0)) : !selection.taskActivities)
                    continue;
                Member& member = *into++;
                member.record = i;
                member.title = numbers[i];
                member.group = isApp(i) ? app(i).application.id : task(i).id;
                auto id = projectID(i);
                member.project = id && parents.contains(*id) ? *id : -1;
                member.start = records->start(i);
                member.end = records->end(i);
                member.seconds = isApp(i) && !counted.empty() ? counted[i] : member.end.timeIntervalSince(member.start);
            }
            kept[share] = static_cast<std::size_t>(into - (all.data() + first));
        });
        std::size_t size = 0;
        for (std::size_t share = 0; share < shares; ++share) {
            auto first = count * share / shares;
            std::copy(all.begin() + static_cast<std::ptrdiff_t>(first), all.begin() + static_cast<std::ptrdiff_t>(first + kept[share]),
                all.begin() + static_cast<std::ptrdiff_t>(size));
            size += kept[share];
        }
        all.resize(size);
    }

    TreeRecords(TreeRecords const&) = delete;
    TreeRecords& operator=(TreeRecords const&) = delete;

    bool isApp(std::uint32_t record) const { return record < appCount; }
    AppActivityWithStrings const& app(std::uint32_t record) const { return records->appActivity(record); }
    TaskActivity const& task(std::uint32_t record) const { return records->taskActivity(record); }
    std::optional<std::int64_t> projectID(std::uint32_t record) const
    {
        return isApp(record) ? app(record).activity.projectID : task(record).projectID;
    }
    std::optional<std::int64_t> parentOf(std::int64_t project) const
    {
        auto found = parents.find(project);
        return found == parents.end() ? std::nullopt : found->second;
    }

    // Whether the build was cancelled, asked of the caller's function by one thread at a time.
    bool isCancelled()
    {
        if (m_cancelled.load(std::memory_order_relaxed))
            return true;
        if (!m_isCancelled)
            return false;
        std::lock_guard lock(m_cancelMutex);
        if (!m_cancelled && m_isCancelled())
            m_cancelled = true;
        return m_cancelled;
    }

    // How many threads the build uses: as many as the input allows, else one per so many
    // records, at most as many as the machine runs.
    std::size_t threads() const { return m_threads; }

private:
    // Declared first, as `all` lies in it.
    KeptScratch<RecordScratch> m_scratch;

public:
    ActivityTreeInput const& input;
    // The records the rows number, kept alive by the rows; their order is filled in once the
    // rows are built.
    std::shared_ptr<ActivityTreeRecords> records;
    std::size_t appCount = 0;
    // What the levels read of each record, in the order of the rows once the tree is built.
    std::vector<Member>& all;
    std::unordered_map<std::int64_t, std::optional<std::int64_t>> parents;
    // The records' titles by number: the rows' titles are copied from here, where they lie
    // together, rather than from records spread over the year.
    TextNumbering titles;

private:
    // Each app activity's time outside every entry, where app activities overlapping each other
    // leave the overlap to the earlier one, as the lists' durations count it.
    void countAppActivitiesOutsideEntries(std::vector<double>& counted)
    {
        counted.assign(appCount, 0);
        forEachCountedSpan(allTime(), records->appActivities.activities(), records->taskActivities.activities(),
            std::function<bool()> {}, [&](CountedSpan const& span) {
                if (span.kind == ActivityType::appActivity)
                    counted[span.record] += span.end - span.start;
            });
    }

    std::size_t m_threads = 1;
    std::function<bool()> const& m_isCancelled;
    std::mutex m_cancelMutex;
    std::atomic<bool> m_cancelled = false;
};

// Builds rows on one thread: all of a tree, or the parts of it split off for other threads.
class Builder {
public:
    explicit Builder(TreeRecords& tree)
        : m_tree(tree)
        , m_slots(m_pass->slots)
        , m_groupOf(m_pass->groupOf)
        , m_sorted(m_pass->sorted)
        , m_groups(m_pass->groups)
    {
    }

    Builder(Builder const&) = delete;
    Builder& operator=(Builder const&) = delete;

    // Builds the tree under `root`, splitting the parts of fewer records than `splitBelow` off
    // into `subtrees` (when given) rather than building them, and listing in `unfinished` the
    // rows above them, whose children are not all built yet, each after its children.
    bool build(ActivityListHierarchyNode& root, std::vector<Subtree>* subtrees, std::size_t splitBelow,
        std::vector<ActivityListHierarchyNode*>* unfinished, std::span<Builder* const> helpers = {})
    {
        m_helpers = helpers;
        m_subtrees = subtrees;
        m_splitBelow = splitBelow;
        m_unfinished = unfinished;
        reserve(m_tree.all.size());
        return partition(root, std::span<Member>(m_tree.all), 0, 0);
    }

    // Builds a part split off by build() and finishes its row.
    bool build(Subtree const& subtree)
    {
        m_subtrees = nullptr;
        m_helpers = {};
        reserve(subtree.members.size());
        auto& child = makeChild(subtree);
        if (!partition(child, subtree.members, subtree.levelIndex, subtree.depth))
            return false;
        finish(child, false);
        return true;
    }

    void finish(ActivityListHierarchyNode& node, bool isRoot)
    {
        node.summarize();
        if (node.children().empty())
            return;
        auto children = node.takeChildren();
        if (m_tree.input.durationThreshold > 0) {
            std::erase_if(children, [&](auto const& child) { return child->duration() < m_tree.input.durationThreshold; });
        }
        sortDisplayables(children, m_tree.input.sortDescriptor);
        node.setChildren(std::move(children));
        if (!isRoot && m_tree.input.absorbsSingleElementChildren && node.children().size() == 1 && !node.hasOwnRecords())
            node.absorbOnlyChild();
    }

private:
    // A pass looks at no more records than there are.
    // (Only grown: what a pass reads it has written first.)
    void reserve(std::size_t records)
    {
        if (m_groupOf.size() < records)
            m_groupOf.resize(records);
        if (m_sorted.size() < records)
            m_sorted.resize(records);
    }

    bool isApp(std::uint32_t record) const { return m_tree.isApp(record); }
    AppActivityWithStrings const& app(std::uint32_t record) const { return m_tree.app(record); }
    TaskActivity const& task(std::uint32_t record) const { return m_tree.task(record); }

    bool cancelledNow()
    {
        if (++m_steps % 4096 != 0)
            return m_cancelled;
        m_cancelled = m_cancelled || m_tree.isCancelled();
        return m_cancelled;
    }

    // The project's ancestors from the top, then the project; [-1] without a known project.
    std::vector<std::int64_t> const& projectChain(std::optional<std::int64_t> id)
    {
        auto const& parents = m_tree.parents;
        std::int64_t key = id && parents.contains(*id) ? *id : -1;
        auto found = m_chains.find(key);
        if (found != m_chains.end())
            return found->second;
        std::vector<std::int64_t> chain { key };
        for (auto parent = key == -1 ? std::nullopt : m_tree.parentOf(key); parent && chain.size() < 64; parent = m_tree.parentOf(*parent)) {
            if (!parents.contains(*parent) || std::find(chain.begin(), chain.end(), *parent) != chain.end())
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
            auto const& chain = projectChain(m_tree.projectID(record));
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
            if (key.number == -1 || !m_tree.input.projects)
                return ProjectGroup {};
            auto wrapper = m_tree.input.projects->find(key.number);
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
            return WindowTitle { key.number == 0 ? std::string() : std::string(m_tree.titles.text(static_cast<std::uint32_t>(key.number))) };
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
        auto& dense = m_pass->dense;
        if (++m_pass->pass == 0) {
            std::fill(dense.begin(), dense.end(), PassScratch::DenseEntry {});
            m_pass->pass = 1;
        }
        auto pass = m_pass->pass;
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

    // Sorts `looked` by the level's groups in place, each group's records in their order (a
    // counting sort), appending the groups to `m_groups` in the order they are first seen, with
    // where their records now lie; the records without a group (`passedCount`) go first or last.
    // False once cancelled.
    bool sortByGroup(GroupingLevel level, std::span<Member> looked, std::size_t depth, std::size_t firstGroup, bool passedFirst,
        std::uint32_t& passedCount)
    {
        if (!assignGroups(level, looked, depth, firstGroup))
            return false;
        auto groupCount = m_groups.size() - firstGroup;
        passedCount = 0;
        for (std::size_t index = 0; index < looked.size(); ++index) {
            auto group = m_groupOf[index];
            if (group == kNoGroup)
                ++passedCount;
            else
                ++m_groups[firstGroup + group].count;
        }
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

        return true;
    }

    // The same on the helpers' threads, each taking a run of the records: it finds the groups of
    // its run in tables of its own; the groups then join these in the order of the runs, which
    // is the order they are first seen; each run counts its records per group and puts them in
    // their places, after those of the runs before it.
    bool sortByGroupOnThreads(GroupingLevel level, std::span<Member> looked, std::size_t depth, std::size_t firstGroup, bool passedFirst,
        std::uint32_t& passedCount)
    {
        auto runs = m_helpers.size();
        auto runOf = [&](std::size_t run) {
            return looked.subspan(looked.size() * run / runs, looked.size() * (run + 1) / runs - looked.size() * run / runs);
        };
        std::atomic<bool> cancelled = false;
        kit::runOnThreads(runs, [&](std::size_t run) {
            auto& helper = *m_helpers[run];
            helper.m_groups.clear();
            helper.reserve(runOf(run).size());
            if (!helper.assignGroups(level, runOf(run), depth, 0))
                cancelled = true;
        });
        if (cancelled)
            return false;
        // Each run's groups by number here.
        std::vector<std::vector<std::uint32_t>> numbers(runs);
        std::unordered_map<Key, std::uint32_t, KeyHash> known;
        for (std::size_t run = 0; run < runs; ++run) {
            for (auto const& group : m_helpers[run]->m_groups) {
                auto [at, added] = known.try_emplace(group.key, static_cast<std::uint32_t>(m_groups.size() - firstGroup));
                if (added)
                    m_groups.push_back({ group.key, 0, 0 });
                numbers[run].push_back(at->second);
            }
        }
        auto groupCount = m_groups.size() - firstGroup;
        // Per run, the records of each group, and last those without one.
        std::vector<std::vector<std::uint32_t>> counts(runs, std::vector<std::uint32_t>(groupCount + 1));
        kit::runOnThreads(runs, [&](std::size_t run) {
            auto const& local = m_helpers[run]->m_groupOf;
            auto& count = counts[run];
            for (std::size_t index = 0; index < runOf(run).size(); ++index)
                ++count[local[index] == kNoGroup ? groupCount : numbers[run][local[index]]];
        });
        passedCount = 0;
        for (auto const& count : counts)
            passedCount += count[groupCount];
        // Where each run's records of each group go: the groups in order, the records without
        // one before or after them, each run after the runs before it.
        std::vector<std::vector<std::uint32_t>> places(runs, std::vector<std::uint32_t>(groupCount + 1));
        std::uint32_t offset = passedFirst ? passedCount : 0;
        for (std::size_t group = 0; group < groupCount; ++group) {
            m_groups[firstGroup + group].offset = offset;
            for (std::size_t run = 0; run < runs; ++run) {
                places[run][group] = offset;
                offset += counts[run][group];
            }
            m_groups[firstGroup + group].count = offset - m_groups[firstGroup + group].offset;
        }
        std::uint32_t passedAt = passedFirst ? 0 : offset;
        for (std::size_t run = 0; run < runs; ++run) {
            places[run][groupCount] = passedAt;
            passedAt += counts[run][groupCount];
        }
        // Records all of one group, or all without one, are in their place already.
        if (groupCount + (passedCount != 0 ? 1 : 0) <= 1)
            return true;
        kit::runOnThreads(runs, [&](std::size_t run) {
            auto const& local = m_helpers[run]->m_groupOf;
            auto& place = places[run];
            auto members = runOf(run);
            for (std::size_t index = 0; index < members.size(); ++index)
                m_sorted[place[local[index] == kNoGroup ? groupCount : numbers[run][local[index]]]++] = members[index];
        });
        kit::runOnThreads(runs, [&](std::size_t run) {
            auto members = runOf(run);
            auto from = m_sorted.begin() + (members.data() - looked.data());
            std::copy(from, from + static_cast<std::ptrdiff_t>(members.size()), members.begin());
        });
        return true;
    }

    // Splits the records among new children of `node` by the level at `levelIndex`; records the
    // level does not apply to go on to the next level in `node` itself. Records are numbered app
    // activities first and stay in ascending order, so the records of one kind are a contiguous
    // part of `records`. The looked-at part is sorted in place by group (a counting sort that
    // keeps each group's records in order), so the children work on parts of the same array.
    bool partition(ActivityListHierarchyNode& node, std::span<Member> records, std::size_t levelIndex, std::size_t depth)
    {
        auto const& levels = m_tree.input.levels;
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
        // Records without a group go where they stay next to the records the level skips: after
        // the groups when the skipped records follow, before them when they come first.
        bool passedFirst = applies == Applies::taskActivities;
        std::uint32_t passedCount = 0;
        bool sorted = m_helpers.size() > 1 && looked.size() >= m_splitBelow * 4
            ? sortByGroupOnThreads(level, looked, depth, firstGroup, passedFirst, passedCount)
            : sortByGroup(level, looked, depth, firstGroup, passedFirst, passedCount);
        if (!sorted)
            return false;
        auto groupCount = m_groups.size() - firstGroup;

        bool nested = level == GroupingLevel::projectHierarchy;
        auto nextLevel = nested ? levelIndex : levelIndex + 1;
        auto nextDepth = nested ? depth + 1 : 0;
        auto firstPlace = node.addChildPlaces(groupCount);
        for (std::size_t group = 0; group < groupCount; ++group) {
            auto const found = m_groups[firstGroup + group];
            Subtree part { &node, firstPlace + group, level, found.key, looked.subspan(found.offset, found.count), nextLevel, nextDepth };
            if (m_subtrees && part.members.size() < m_splitBelow) {
                m_subtrees->push_back(part);
                continue;
            }
            auto& child = makeChild(part);
            // The groups of deeper levels are added above this level's and dropped again.
            bool built = partition(child, part.members, nextLevel, nextDepth);
            m_groups.resize(firstGroup + groupCount);
            if (!built)
                return false;
            if (m_subtrees)
                m_unfinished->push_back(&child);
            else
                finish(child, false);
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

    ActivityListHierarchyNode& makeChild(Subtree const& part)
    {
        std::vector<DetailedGroupSpecifierWithHash> types;
        types.emplace_back(specifierOf(part.level, part.members.front().record, part.key));
        return *part.parent->addChild(part.place, std::move(types), m_allocator);
    }

    void keepOwnRecords(ActivityListHierarchyNode& node, std::span<Member const> members)
    {
        double duration = 0;
        std::optional<DateRangeHolder> span;
        for (auto const& member : members) {
            duration += member.seconds;
            extendSpan(span, member.start, member.end);
        }
        node.setOwnRecords(m_tree.records, static_cast<std::uint32_t>(members.data() - m_tree.all.data()), static_cast<std::uint32_t>(members.size()),
            duration, span);
    }

    TreeRecords& m_tree;
    KeptScratch<PassScratch> m_pass;
    // Scratch of the levels' passes, reused by every pass.
    std::vector<std::uint32_t>& m_slots;
    std::vector<std::uint32_t>& m_groupOf;
    std::vector<Member>& m_sorted;
    std::vector<Group>& m_groups;
    // The rows are made in an arena of the thread's own.
    RowAllocator<std::byte> m_allocator { std::make_shared<RowArena>() };
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> m_chains;
    DayStarts m_days;
    // The builders (others than this one) that share the passes over many records on their
    // threads while the rows of many records are built.
    std::span<Builder* const> m_helpers {};
    std::vector<Subtree>* m_subtrees = nullptr;
    std::size_t m_splitBelow = 0;
    std::vector<ActivityListHierarchyNode*>* m_unfinished = nullptr;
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

namespace {

// Builds the rows of many records on the calling thread and splits the parts of fewer records
// off, which `threads` threads then build, the largest first; then finishes the rows above
// those parts, children before parents.
bool buildOnThreads(TreeRecords& tree, Builder& first, ActivityListHierarchyNode& root, std::size_t threads)
{
    std::vector<Subtree> subtrees;
    std::vector<ActivityListHierarchyNode*> unfinished;
    // Parts small enough that the threads run out of work at about the same time.
    auto splitBelow = std::max<std::size_t>(1, tree.all.size() / (threads * 4));
    // One builder per thread, the calling thread's first; the others build only on threads.
    std::vector<std::unique_ptr<Builder>> others;
    std::vector<Builder*> builders { &first };
    for (std::size_t thread = 1; thread < threads; ++thread)
        builders.push_back(others.emplace_back(std::make_unique<Builder>(tree)).get());
    // The passes over many records are shared among the other builders, the first's tables
    // holding the groups of the levels above.
    if (!first.build(root, &subtrees, splitBelow, &unfinished, std::span<Builder* const>(builders).subspan(1)))
        return false;
    std::stable_sort(subtrees.begin(), subtrees.end(), [](Subtree const& a, Subtree const& b) { return a.members.size() > b.members.size(); });
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> failed = false;
    kit::runOnThreads(std::min(threads, subtrees.size()), [&](std::size_t thread) {
        auto& builder = *builders[thread];
        for (auto at = next++; at < subtrees.size() && !failed; at = next++) {
            if (!builder.build(subtrees[at]))
                failed = true;
        }
    });
    if (failed) {
        // Counted, the rows built so far are dropped on threads too.
        for (auto* node : unfinished)
            node->summarize();
        root.summarize();
        return false;
    }
    for (auto* node : unfinished)
        first.finish(*node, false);
    return true;
}

}

std::shared_ptr<ActivityListHierarchyNode> buildActivityTree(ActivityTreeInput const& input, std::function<bool()> const& isCancelled)
{
    TreeRecords tree(input, isCancelled);
    auto root = ActivityListHierarchyNode::makeRoot();
    Builder first(tree);
    auto threads = tree.threads();
    if (!(threads > 1 ? buildOnThreads(tree, first, *root, threads) : first.build(*root, nullptr, 0, nullptr)))
        return nullptr;
    // The records now lie in the order of their rows.
    auto& order = tree.records->order;
    order.resize(tree.all.size());
    for (std::size_t index = 0; index < tree.all.size(); ++index)
        order[index] = tree.all[index].record;
    first.finish(*root, true);
    return root;
}
