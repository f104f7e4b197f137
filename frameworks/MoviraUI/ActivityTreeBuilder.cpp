#include "frameworks/MoviraUI/ActivityTreeBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "kit/foundation/Calendar.h"

namespace {

using namespace groupspecifier;

struct Key {
    std::int64_t number = 0;
    std::string_view text {};
    bool operator==(Key const&) const = default;
};

struct KeyHash {
    std::size_t operator()(Key const& key) const
    {
        return std::hash<std::string_view> {}(key.text) ^ (std::hash<std::int64_t> {}(key.number) * 0x9e3779b97f4a7c15ULL);
    }
};

std::string_view hostOf(std::string_view url)
{
    auto scheme = url.find("://");
    if (scheme == std::string_view::npos)
        return {};
    auto rest = url.substr(scheme + 3);
    auto end = rest.find_first_of("/?#");
    auto host = rest.substr(0, end);
    if (auto at = host.rfind('@'); at != std::string_view::npos)
        host = host.substr(at + 1);
    return host;
}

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

class Builder {
public:
    Builder(ActivityTreeInput const& input, std::function<bool()> const& isCancelled)
        : m_input(input)
        , m_isCancelled(isCancelled)
        , m_records(std::make_shared<ActivityTreeRecords const>(ActivityTreeRecords { input.appActivities, input.taskActivities }))
    {
        m_appCount = m_records->appActivities.size();
        std::size_t taskCount = m_records->taskActivities.size();
        if (input.projects) {
            for (auto const& [id, wrapper] : input.projects->wrappersByID())
                m_parents[id] = wrapper.backingEntity ? wrapper.backingEntity->parentID : std::nullopt;
        }
        m_all.resize(m_appCount + taskCount);
        for (std::uint32_t i = 0; i < m_all.size(); ++i)
            m_all[i] = i;
    }

    std::shared_ptr<ActivityListHierarchyNode> build()
    {
        auto root = ActivityListHierarchyNode::makeRoot();
        if (!partition(*root, m_all, 0, 0))
            return nullptr;
        finish(*root, true);
        return root;
    }

private:
    bool isApp(std::uint32_t record) const { return record < m_appCount; }
    AppActivityWithStrings const& app(std::uint32_t record) const { return m_records->appActivity(record); }
    TaskActivity const& task(std::uint32_t record) const { return m_records->taskActivity(record); }
    kit::Date start(std::uint32_t record) const { return m_records->start(record); }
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

    std::optional<Key> keyOf(GroupingLevel level, std::uint32_t record, std::size_t depth)
    {
        bool appRecord = isApp(record);
        switch (level) {
        case GroupingLevel::project:
            return Key { projectChain(projectID(record)).back(), {} };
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
            auto const& title = task(record).title;
            return title ? Key { 1, *title } : Key { 0, {} };
        }
        case GroupingLevel::taskActivity:
        case GroupingLevel::timeEntryInContext:
            return appRecord ? std::nullopt : std::optional<Key>(Key { task(record).id, {} });
        case GroupingLevel::application:
            return appRecord ? std::optional<Key>(Key { app(record).application.id, {} }) : std::nullopt;
        case GroupingLevel::windowTitle:
            if (!appRecord)
                return std::nullopt;
            return Key { 0, app(record).activity.windowTitle ? std::string_view(*app(record).activity.windowTitle) : std::string_view() };
        case GroupingLevel::location: {
            if (!appRecord)
                return std::nullopt;
            auto const& activity = app(record).activity;
            if (activity.url) {
                if (auto host = hostOf(*activity.url); !host.empty())
                    return Key { 1, host };
            }
            if (activity.documentPath && !activity.documentPath->empty())
                return Key { 2, *activity.documentPath };
            return std::nullopt;
        }
        case GroupingLevel::day:
            return Key { static_cast<std::int64_t>(m_days.dayStart(start(record)).timeIntervalSince1970()), {} };
        case GroupingLevel::hour:
            return Key { static_cast<std::int64_t>(m_days.hourStart(start(record)).timeIntervalSince1970()), {} };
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
            return WindowTitle { std::string(key.text) };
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

    // Splits the records among new children of `node` by the level at `levelIndex`; records the
    // level does not apply to go on to the next level in `node` itself. Records are numbered app
    // activities first and stay in ascending order, so the records of one kind are a contiguous
    // part of `records` and pass on without a copy.
    bool partition(ActivityListHierarchyNode& node, std::span<std::uint32_t const> records, std::size_t levelIndex, std::size_t depth)
    {
        auto const& levels = m_input.levels;
        if (records.empty())
            return true;
        if (levelIndex >= levels.size()) {
            node.setOwnRecords(m_records, { records.begin(), records.end() });
            return !cancelledNow();
        }
        auto level = levels[levelIndex];
        auto firstTask = static_cast<std::size_t>(std::lower_bound(records.begin(), records.end(), static_cast<std::uint32_t>(m_appCount)) - records.begin());
        std::span<std::uint32_t const> looked = records;
        std::span<std::uint32_t const> skipped;
        switch (appliesTo(level)) {
        case Applies::appActivities:
            looked = records.first(firstTask);
            skipped = records.subspan(firstTask);
            break;
        case Applies::taskActivities:
            looked = records.subspan(firstTask);
            skipped = records.first(firstTask);
            break;
        case Applies::both:
            break;
        }
        std::unordered_map<Key, std::size_t, KeyHash> groupIndex;
        std::vector<std::pair<Key, std::vector<std::uint32_t>>> groups;
        std::vector<std::uint32_t> passed;
        for (auto record : looked) {
            if (cancelledNow())
                return false;
            auto key = keyOf(level, record, depth);
            if (!key) {
                passed.push_back(record);
                continue;
            }
            auto [at, inserted] = groupIndex.try_emplace(*key, groups.size());
            if (inserted)
                groups.emplace_back(*key, std::vector<std::uint32_t> {});
            groups[at->second].second.push_back(record);
        }
        bool nested = level == GroupingLevel::projectHierarchy;
        for (auto& [key, members] : groups) {
            auto child = node.addChild({ DetailedGroupSpecifierWithHash(specifierOf(level, members.front(), key)) });
            bool built = nested ? partition(*child, members, levelIndex, depth + 1) : partition(*child, members, levelIndex + 1, 0);
            if (!built)
                return false;
            finish(*child, false);
        }
        if (nested) {
            // Records of this very project stay on the project's row.
            if (!passed.empty())
                node.setOwnRecords(m_records, std::move(passed));
            return true;
        }
        if (!passed.empty()) {
            // Rare: records of the right kind the level has no group for (a page without a host).
            passed.insert(passed.end(), skipped.begin(), skipped.end());
            std::sort(passed.begin(), passed.end());
            return partition(node, passed, levelIndex + 1, 0);
        }
        return partition(node, skipped, levelIndex + 1, 0);
    }

    void finish(ActivityListHierarchyNode& node, bool isRoot)
    {
        node.summarize();
        auto children = node.children();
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
    // The records the rows number, kept alive by the rows.
    std::shared_ptr<ActivityTreeRecords const> m_records;
    std::size_t m_appCount = 0;
    std::vector<std::uint32_t> m_all;
    std::unordered_map<std::int64_t, std::optional<std::int64_t>> m_parents;
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> m_chains;
    DayStarts m_days;
    std::size_t m_steps = 0;
    bool m_cancelled = false;
};

}

void sortDisplayables(std::vector<std::shared_ptr<ActivityListHierarchyNode>>& nodes, kit::SortDescriptor const& sort)
{
    auto key = sort.key.value_or("");
    std::vector<std::pair<std::string, std::shared_ptr<ActivityListHierarchyNode>>> titled;
    titled.reserve(nodes.size());
    for (auto& node : nodes)
        titled.emplace_back(node->presentation().title, std::move(node));
    auto startOf = [](ActivityListHierarchyNode const& node) { return node.dateRange() ? node.dateRange()->start : kit::Date(); };
    std::stable_sort(titled.begin(), titled.end(), [&](auto const& a, auto const& b) {
        auto const& x = *a.second;
        auto const& y = *b.second;
        int order = 0;
        if (key == "duration")
            order = x.duration() < y.duration() ? -1 : (x.duration() > y.duration() ? 1 : 0);
        else if (key == "dateRange.start")
            order = startOf(x) < startOf(y) ? -1 : (startOf(x) > startOf(y) ? 1 : 0);
        if (order == 0)
            return a.first < b.first;
        return sort.ascending ? order < 0 : order > 0;
    });
    nodes.clear();
    for (auto& [title, node] : titled)
        nodes.push_back(std::move(node));
}

std::shared_ptr<ActivityListHierarchyNode> buildActivityTree(ActivityTreeInput const& input, std::function<bool()> const& isCancelled)
{
    return Builder(input, isCancelled).build();
}
