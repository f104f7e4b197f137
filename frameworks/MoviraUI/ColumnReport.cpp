#include "frameworks/MoviraUI/ColumnReport.h"

#include <algorithm>
#include <limits>

#include "frameworks/MoviraDatabase/PerformanceLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/CountedTime.h"
#include "frameworks/MoviraUI/QueuedComputation.h"
#include "kit/rx/CombineLatest.h"
#include "kit/rx/Create.h"

namespace {

std::vector<AppActivityWithStrings> const& noAppActivities()
{
    static std::vector<AppActivityWithStrings> const none;
    return none;
}

std::vector<TaskActivity> const& noTaskActivities()
{
    static std::vector<TaskActivity> const none;
    return none;
}

std::string_view appActivityTitle(AppActivityWithStrings const& record)
{
    auto const& title = record.activity.windowTitle;
    if (title && !title->empty())
        return *title;
    auto const& application = record.application;
    for (auto const* text : { &application.title, &application.bundleIdentifier, &application.executable }) {
        if (*text)
            return **text;
    }
    return {};
}

// A row's values as views into the records, so that a year of records is grouped without
// copying a text per record; a row's own descriptor is made once, when the row is.
struct RowKey {
    std::optional<std::int64_t> projectID;
    std::optional<std::string_view> title;
    std::optional<std::string_view> notes;
    std::optional<std::pair<kit::Date, kit::Date>> timespan;
    bool operator==(RowKey const&) const = default;

    static RowKey viewing(ReportRowDescriptor const& descriptor)
    {
        RowKey key;
        key.projectID = descriptor.projectID;
        if (descriptor.title)
            key.title = *descriptor.title;
        if (descriptor.notes)
            key.notes = *descriptor.notes;
        if (descriptor.timespan)
            key.timespan = std::pair(descriptor.timespan->start, descriptor.timespan->end);
        return key;
    }

    ReportRowDescriptor descriptor() const
    {
        ReportRowDescriptor descriptor;
        descriptor.projectID = projectID;
        if (title)
            descriptor.title = std::string(*title);
        if (notes)
            descriptor.notes = std::string(*notes);
        if (timespan)
            descriptor.timespan = DateRangeHolder { timespan->first, timespan->second };
        return descriptor;
    }
};

struct RowKeyHash {
    std::size_t operator()(RowKey const& key) const
    {
        auto hash = static_cast<std::size_t>(key.projectID.value_or(-1)) * 0x9e3779b97f4a7c15ULL;
        if (key.title)
            hash ^= std::hash<std::string_view> {}(*key.title);
        if (key.notes)
            hash = hash * 31 + std::hash<std::string_view> {}(*key.notes);
        if (key.timespan)
            hash = hash * 31 + std::hash<double> {}(key.timespan->first.timeIntervalSince1970() * 3 + key.timespan->second.timeIntervalSince1970());
        // The table takes the low bits, so every bit is mixed into them.
        hash ^= hash >> 31;
        hash *= 0xbf58476d1ce4e5b9ULL;
        return hash ^ (hash >> 29);
    }
};

std::string_view textOf(std::optional<std::string> const& text) { return text ? std::string_view(*text) : std::string_view(); }

class RowTable {
public:
    RowTable(ColumnReportInput const& input)
        : m_grouping(input.grouping)
        , m_apps(std::make_shared<AppActivityList const>(input.appActivities))
        , m_tasks(std::make_shared<TaskActivityList const>(input.taskActivities))
    {
    }

    void addTaskActivity(std::uint32_t number, double seconds)
    {
        auto const& entry = m_tasks->activities()[number];
        RowKey key;
        if (m_grouping.groupsBy(ReportColumnType::project))
            key.projectID = entry.projectID;
        if (m_grouping.groupsBy(ReportColumnType::title))
            key.title = textOf(entry.title);
        if (m_grouping.groupsBy(ReportColumnType::notes))
            key.notes = textOf(entry.notes);
        if (m_grouping.groupsBy(ReportColumnType::timespan))
            key.timespan = std::pair(entry.start, entry.end);
        row(key).addTaskActivity(number, seconds);
    }

    void addAppActivity(std::uint32_t number, double seconds)
    {
        auto const& record = m_apps->activities()[number];
        RowKey key;
        if (m_grouping.groupsBy(ReportColumnType::project))
            key.projectID = record.activity.projectID;
        if (m_grouping.groupsBy(ReportColumnType::title))
            key.title = appActivityTitle(record);
        if (m_grouping.groupsBy(ReportColumnType::notes))
            key.notes = std::string_view();
        if (m_grouping.groupsBy(ReportColumnType::timespan))
            key.timespan = std::pair(record.activity.start, record.activity.end);
        row(key).addAppActivity(number, seconds);
    }

    std::vector<std::shared_ptr<ReportRowGroup>> takeRows() { return std::move(m_rows); }

private:
    // Records in a row tend to share their row (one window for a while), so the last row is
    // tried before the table.
    ReportRowGroup& row(RowKey const& key)
    {
        if (m_last && key == m_lastKey)
            return *m_last;
        auto hash = RowKeyHash {}(key);
        auto at = slotFor(key, hash);
        auto number = m_slots[at].row;
        if (number == kEmpty) {
            // The table's keys view the rows' own texts, which lie together, not the records'.
            number = static_cast<std::uint32_t>(m_rows.size());
            auto row = std::make_shared<ReportRowGroup>(ReportRowDescriptorWithHash(key.descriptor()), m_apps, m_tasks);
            m_slots[at] = { static_cast<std::uint32_t>(hash), number };
            m_keys.push_back(RowKey::viewing(row->descriptor()));
            m_hashes.push_back(hash);
            m_rows.push_back(std::move(row));
            if (m_rows.size() * 2 > m_slots.size())
                grow();
        }
        m_lastKey = m_keys[number];
        m_last = m_rows[number].get();
        return *m_last;
    }

    // An open table of hashes and row numbers, small enough to stay in the cache while a year of
    // records is looked up in it.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t row = kEmpty;
    };
    static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

    std::size_t slotFor(RowKey const& key, std::size_t hash) const
    {
        auto mask = m_slots.size() - 1;
        for (auto at = hash & mask;; at = (at + 1) & mask) {
            auto const& slot = m_slots[at];
            if (slot.row == kEmpty || (slot.hash == static_cast<std::uint32_t>(hash) && m_keys[slot.row] == key))
                return at;
        }
    }

    void grow()
    {
        std::vector<Slot> slots(m_slots.size() * 2);
        auto mask = slots.size() - 1;
        for (auto const& slot : m_slots) {
            if (slot.row == kEmpty)
                continue;
            auto at = m_hashes[slot.row] & mask;
            while (slots[at].row != kEmpty)
                at = (at + 1) & mask;
            slots[at] = slot;
        }
        m_slots = std::move(slots);
    }

    ReportColumnGrouping const& m_grouping;
    std::shared_ptr<AppActivityList const> m_apps;
    std::shared_ptr<TaskActivityList const> m_tasks;
    std::vector<Slot> m_slots = std::vector<Slot>(1024);
    std::vector<RowKey> m_keys;
    std::vector<std::size_t> m_hashes;
    std::vector<std::shared_ptr<ReportRowGroup>> m_rows;
    RowKey m_lastKey;
    ReportRowGroup* m_last = nullptr;
};

// Rows the sort order leaves equal keep a fixed order: by their values, then longest first.
int compareDescriptors(ReportRowGroup const& a, ReportRowGroup const& b)
{
    auto const& x = a.descriptor();
    auto const& y = b.descriptor();
    if (x.projectID != y.projectID)
        return x.projectID < y.projectID ? -1 : 1;
    if (x.title != y.title)
        return x.title < y.title ? -1 : 1;
    if (x.notes != y.notes)
        return x.notes < y.notes ? -1 : 1;
    auto start = [](std::optional<DateRangeHolder> const& range) { return range ? range->start : kit::Date {}; };
    if (start(x.timespan) != start(y.timespan))
        return start(x.timespan) < start(y.timespan) ? -1 : 1;
    if (a.duration() != b.duration())
        return a.duration() > b.duration() ? -1 : 1;
    return 0;
}

}

std::optional<ColumnReport> buildColumnReport(ColumnReportInput const& input, std::function<bool()> const& isCancelled)
{
    RowTable table(input);

    // An app activity's time comes in pieces between entries; each record joins its row once.
    std::optional<CountedSpan> pending;
    double pendingSeconds = 0;
    auto flush = [&] {
        if (!pending)
            return;
        auto number = static_cast<std::uint32_t>(pending->record);
        if (pending->kind == ActivityType::taskActivity)
            table.addTaskActivity(number, pendingSeconds);
        else
            table.addAppActivity(number, pendingSeconds);
        pending.reset();
    };
    auto const& apps = input.grouping.includes(ActivityType::appActivity) ? input.appActivities.activities() : noAppActivities();
    auto const& entries = input.grouping.includes(ActivityType::taskActivity) ? input.taskActivities.activities() : noTaskActivities();
    bool finished = forEachCountedSpan(allTime(), apps, entries, isCancelled, [&](CountedSpan const& span) {
        if (!pending || pending->kind != span.kind || pending->record != span.record) {
            flush();
            pending = span;
            pendingSeconds = 0;
        }
        pendingSeconds += span.end - span.start;
    });
    if (!finished)
        return std::nullopt;
    flush();

    auto rows = table.takeRows();
    if (isCancelled && isCancelled())
        return std::nullopt;
    std::sort(rows.begin(), rows.end(), [&](auto const& a, auto const& b) {
        for (auto const& descriptor : input.sortDescriptors) {
            if (auto order = descriptor.compare(*a, *b, input.context))
                return order < 0;
        }
        return compareDescriptors(*a, *b) < 0;
    });
    return ColumnReport { std::move(rows), ReportColumnGroupingWithContext(input.grouping, input.context) };
}

namespace {

rx::Observable<std::optional<ColumnReport>> computeReport(std::shared_ptr<kit::OperationQueue> const& queue,
    std::function<std::optional<ColumnReportInput>(kit::Operation const&)> gather)
{
    return computeOnQueue<std::optional<ColumnReport>>(queue,
        [gather = std::move(gather)](kit::Operation const& operation) -> std::optional<std::optional<ColumnReport>> {
            auto input = gather(operation);
            if (!input || operation.isCancelled())
                return std::nullopt;
            auto report = PerformanceLogger::logEvent("FlatActivityHolder.columnReport", {},
                [&] { return buildColumnReport(*input, [&operation] { return operation.isCancelled(); }); });
            if (!report)
                return std::nullopt;
            return std::optional<ColumnReport>(std::move(*report));
        });
}

template<typename T>
TimelineHolder<T> presented(FilteredTimelineHolder<T> const& holder)
{
    auto const& timeline = holder.presentedTimeline();
    return timeline ? *timeline : TimelineHolder<T> {};
}

}

rx::Observable<std::optional<ColumnReport>> makeColumnReportObservable(rx::Observable<ReportContext> context,
    rx::Observable<ReportColumnGrouping> grouping, rx::Observable<std::vector<ReportSortDescriptor>> sortDescriptors,
    rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivities,
    rx::Observable<FilteredTimelineHolder<TaskActivity>> filteredTaskActivities, rx::Observable<bool> active,
    std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks)
{
    return rx::combineLatest(rx::combineLatest(std::move(context), std::move(grouping), std::move(sortDescriptors)),
        rx::combineLatest(std::move(filteredAppActivities), std::move(filteredTaskActivities), active.distinctUntilChanged()))
        .flatMapLatest([queue = std::move(queueForLongRunningTasks)](auto const& inputs) {
            auto const& [context, grouping, sort] = std::get<0>(inputs);
            auto const& [apps, tasks, isActive] = std::get<1>(inputs);
            if (!isActive)
                return rx::never<std::optional<ColumnReport>>();
            ColumnReportInput input { grouping, context, sort, presented(apps), presented(tasks) };
            return computeReport(queue, [input = std::move(input)](kit::Operation const&) { return std::optional(input); });
        });
}

rx::Observable<std::optional<ColumnReport>> makeColumnReportWebObservable(std::shared_ptr<PotentiallyMutableDatabase> db,
    rx::Observable<ReportContext> context, rx::Observable<DateRangeHolder> dateRange, rx::Observable<ReportColumnGrouping> grouping,
    rx::Observable<std::vector<ReportSortDescriptor>> sortDescriptors, rx::Observable<bool> active)
{
    auto queue = kit::OperationQueue::make("Column report queue", kit::QualityOfService::UserInitiated, 1);
    return rx::combineLatest(rx::combineLatest(std::move(context), std::move(grouping), std::move(sortDescriptors)),
        rx::combineLatest(std::move(dateRange), active.distinctUntilChanged()))
        .flatMapLatest([db = std::move(db), queue](auto const& inputs) {
            auto const& [context, grouping, sort] = std::get<0>(inputs);
            auto const& [rangeBinding, isActive] = std::get<1>(inputs);
            auto range = rangeBinding;
            if (!isActive || !db)
                return rx::never<std::optional<ColumnReport>>();
            ColumnReportInput base { grouping, context, sort, {}, {} };
            return computeReport(queue, [db, range, base = std::move(base)](kit::Operation const& operation) -> std::optional<ColumnReportInput> {
                auto apps = AppActivityWithStrings::fetchInRange(*db, range.start, range.end);
                if (!apps || operation.isCancelled())
                    return std::nullopt;
                auto entries = TaskActivity::fetchInRange(*db, range.start, range.end, TaskActivity::IncludeDeleted::No);
                if (!entries)
                    return std::nullopt;
                auto input = base;
                input.appActivities = AppActivityList(std::move(apps).value());
                input.taskActivities = TaskActivityList(std::move(entries).value());
                return input;
            });
        });
}
