#include "frameworks/MoviraUI/ColumnReport.h"

#include <algorithm>
#include <limits>

#include "frameworks/MoviraDatabase/PerformanceLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/CountedTime.h"
#include "frameworks/MoviraUI/QueuedComputation.h"
#include "frameworks/MoviraUI/TextNumbering.h"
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

constexpr std::int64_t kNoProject = std::numeric_limits<std::int64_t>::min();

// A row's values as numbers: the project (kNoProject for none), the numbers of its title and
// notes among the report's distinct texts (0 when the row does not split by them) and its span.
struct RowKey {
    std::int64_t projectID = kNoProject;
    std::uint32_t title = 0;
    std::uint32_t notes = 0;
    double start = 0;
    double end = 0;
    bool operator==(RowKey const&) const = default;

    std::uint64_t hash() const
    {
        auto hash = static_cast<std::uint64_t>(projectID) * 0x9e3779b97f4a7c15ULL;
        hash = (hash ^ title) * 0xbf58476d1ce4e5b9ULL;
        hash = (hash ^ notes) * 0x94d049bb133111ebULL;
        hash ^= std::hash<double> {}(start * 3 + end);
        // The table takes the low bits, so every bit is mixed into them.
        hash ^= hash >> 31;
        hash *= 0xbf58476d1ce4e5b9ULL;
        return hash ^ (hash >> 29);
    }
};

std::string_view textOf(std::optional<std::string> const& text) { return text ? std::string_view(*text) : std::string_view(); }

// The rows of one report by their keys. The records' texts are numbered first (TextNumbering),
// so that looking a record's row up compares a few numbers, never a text.
class RowTable {
public:
    RowTable(ColumnReportInput const& input)
        : m_apps(std::make_shared<AppActivityList const>(input.appActivities))
        , m_tasks(std::make_shared<TaskActivityList const>(input.taskActivities))
        , m_byProject(input.grouping.groupsBy(ReportColumnType::project))
        , m_byTitle(input.grouping.groupsBy(ReportColumnType::title))
        , m_byNotes(input.grouping.groupsBy(ReportColumnType::notes))
        , m_byTimespan(input.grouping.groupsBy(ReportColumnType::timespan))
    {
    }

    // Numbers the texts the rows split by, for the records that count.
    void numberTexts(std::vector<AppActivityWithStrings> const& apps, std::vector<TaskActivity> const& entries)
    {
        if (m_byTitle) {
            m_titles.numberAll(apps.size(), [&](std::size_t i) { return std::optional(appActivityTitle(apps[i])); }, m_appTitles);
            m_titles.numberAll(entries.size(), [&](std::size_t i) { return std::optional(textOf(entries[i].title)); }, m_taskTitles);
        }
        if (m_byNotes) {
            std::vector<std::uint32_t> none;
            m_notes.numberAll(1, [](std::size_t) { return std::optional(std::string_view()); }, none);
            m_appNotes = none.front();
            m_notes.numberAll(entries.size(), [&](std::size_t i) { return std::optional(textOf(entries[i].notes)); }, m_taskNotes);
        }
    }

    // Gives every record of the lists its row, making rows as their keys are first seen.
    void assignRows(std::vector<AppActivityWithStrings> const& apps, std::vector<TaskActivity> const& entries)
    {
        assign(apps.size(), [&](std::size_t i) {
            auto const& activity = apps[i].activity;
            RowKey key;
            if (m_byProject)
                key.projectID = activity.projectID.value_or(kNoProject);
            if (m_byTitle)
                key.title = m_appTitles[i];
            if (m_byNotes)
                key.notes = m_appNotes;
            return m_byTimespan ? withSpan(key, activity.start, activity.end) : key;
        }, m_appRows);
        assign(entries.size(), [&](std::size_t i) {
            auto const& entry = entries[i];
            RowKey key;
            if (m_byProject)
                key.projectID = entry.projectID.value_or(kNoProject);
            if (m_byTitle)
                key.title = m_taskTitles[i];
            if (m_byNotes)
                key.notes = m_taskNotes[i];
            return m_byTimespan ? withSpan(key, entry.start, entry.end) : key;
        }, m_taskRows);
    }

    // One record's counted seconds, for its row; each record is counted once.
    void count(ActivityType kind, std::uint32_t record, double seconds, kit::Date start, kit::Date end)
    {
        bool isApp = kind == ActivityType::appActivity;
        auto row = isApp ? m_appRows[record] : m_taskRows[record];
        auto& totals = m_totals[row];
        if (totals.records == 0) {
            totals.start = start;
            totals.end = end;
        }
        ++totals.records;
        totals.seconds += seconds;
        totals.start = std::min(totals.start, start);
        totals.end = std::max(totals.end, end);
        (isApp ? m_countedApps : m_countedTasks).push_back({ row, record });
    }

    // The rows that were given time, each with its records in their lists' order.
    void reserve(std::size_t apps, std::size_t entries)
    {
        m_countedApps.reserve(apps);
        m_countedTasks.reserve(entries);
    }

    std::vector<std::shared_ptr<ReportRowGroup>> makeRows()
    {
        std::vector<ReportRowGroup::Records> found(m_keys.size());
        for (std::size_t row = 0; row < m_keys.size(); ++row) {
            found[row].duration = m_totals[row].seconds;
            found[row].start = m_totals[row].start;
            found[row].end = m_totals[row].end;
        }
        distribute(m_countedApps, found, &ReportRowGroup::Records::appNumbers);
        distribute(m_countedTasks, found, &ReportRowGroup::Records::taskNumbers);
        std::vector<std::shared_ptr<ReportRowGroup>> rows;
        for (std::size_t row = 0; row < m_keys.size(); ++row) {
            if (m_totals[row].records == 0)
                continue;
            auto made = std::make_shared<ReportRowGroup>(ReportRowDescriptorWithHash(descriptorOf(m_keys[row])), m_apps, m_tasks);
            made->setRecords(std::move(found[row]));
            rows.push_back(std::move(made));
        }
        return rows;
    }

private:
    struct Counted {
        std::uint32_t row;
        std::uint32_t record;
    };
    struct Totals {
        std::size_t records = 0;
        double seconds = 0;
        kit::Date start {};
        kit::Date end {};
    };

    static void distribute(std::vector<Counted> const& counted, std::vector<ReportRowGroup::Records>& found,
        std::vector<std::uint32_t> ReportRowGroup::Records::*numbers)
    {
        std::vector<std::uint32_t> sizes(found.size());
        for (auto const& entry : counted)
            ++sizes[entry.row];
        for (std::size_t row = 0; row < found.size(); ++row)
            (found[row].*numbers).reserve(sizes[row]);
        for (auto const& entry : counted)
            (found[entry.row].*numbers).push_back(entry.record);
    }

    static RowKey withSpan(RowKey key, kit::Date start, kit::Date end)
    {
        key.start = start.timeIntervalSince1970();
        key.end = end.timeIntervalSince1970();
        return key;
    }

    ReportRowDescriptor descriptorOf(RowKey const& key) const
    {
        ReportRowDescriptor descriptor;
        if (key.projectID != kNoProject)
            descriptor.projectID = key.projectID;
        if (m_byTitle)
            descriptor.title = std::string(m_titles.text(key.title));
        if (m_byNotes)
            descriptor.notes = std::string(m_notes.text(key.notes));
        if (m_byTimespan)
            descriptor.timespan = DateRangeHolder { kit::Date(key.start), kit::Date(key.end) };
        return descriptor;
    }

    // Looks the rows up a few records ahead of the one it assigns, so that the table's slots
    // are fetched while the records before are assigned. Records in a row tend to share their
    // row (one window for a while), so the last row is tried before the table.
    template<typename KeyAt>
    void assign(std::size_t count, KeyAt const& keyAt, std::vector<std::uint32_t>& rows)
    {
        constexpr std::size_t kAhead = 16;
        rows.resize(count);
        RowKey keys[kAhead] {};
        std::uint64_t hashes[kAhead] {};
        auto look = [&](std::size_t index) {
            if (index >= count)
                return;
            keys[index % kAhead] = keyAt(index);
            hashes[index % kAhead] = keys[index % kAhead].hash();
            __builtin_prefetch(&m_slots[hashes[index % kAhead] & (m_slots.size() - 1)]);
        };
        for (std::size_t index = 0; index < kAhead; ++index)
            look(index);
        std::optional<RowKey> lastKey;
        std::uint32_t lastRow = 0;
        for (std::size_t index = 0; index < count; ++index) {
            auto key = keys[index % kAhead];
            auto hash = hashes[index % kAhead];
            look(index + kAhead);
            if (!lastKey || !(key == *lastKey)) {
                lastRow = rowOf(key, hash);
                lastKey = key;
            }
            rows[index] = lastRow;
        }
    }

    std::uint32_t rowOf(RowKey const& key, std::uint64_t hash)
    {
        auto mask = m_slots.size() - 1;
        for (auto at = hash & mask;; at = (at + 1) & mask) {
            auto& slot = m_slots[at];
            if (slot.row != kEmpty && slot.key == key)
                return slot.row;
            if (slot.row != kEmpty)
                continue;
            auto row = static_cast<std::uint32_t>(m_keys.size());
            slot = { key, row };
            m_keys.push_back(key);
            m_totals.emplace_back();
            if (m_keys.size() * 2 > m_slots.size())
                grow();
            return row;
        }
    }

    // An open table of keys and row numbers: one fetch finds a record's row.
    static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
    struct Slot {
        RowKey key {};
        std::uint32_t row = kEmpty;
    };

    void grow()
    {
        std::vector<Slot> slots(m_slots.size() * 2);
        auto mask = slots.size() - 1;
        for (auto const& slot : m_slots) {
            if (slot.row == kEmpty)
                continue;
            auto at = slot.key.hash() & mask;
            while (slots[at].row != kEmpty)
                at = (at + 1) & mask;
            slots[at] = slot;
        }
        m_slots = std::move(slots);
    }

    std::shared_ptr<AppActivityList const> m_apps;
    std::shared_ptr<TaskActivityList const> m_tasks;
    bool m_byProject;
    bool m_byTitle;
    bool m_byNotes;
    bool m_byTimespan;
    TextNumbering m_titles;
    TextNumbering m_notes;
    std::vector<std::uint32_t> m_appTitles;
    std::vector<std::uint32_t> m_taskTitles;
    std::uint32_t m_appNotes = 0;
    std::vector<std::uint32_t> m_taskNotes;
    std::vector<std::uint32_t> m_appRows;
    std::vector<std::uint32_t> m_taskRows;
    std::vector<Slot> m_slots = std::vector<Slot>(1024);
    std::vector<RowKey> m_keys;
    std::vector<Totals> m_totals;
    std::vector<Counted> m_countedApps;
    std::vector<Counted> m_countedTasks;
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
    auto const& apps = input.grouping.includes(ActivityType::appActivity) ? input.appActivities.activities() : noAppActivities();
    auto const& entries = input.grouping.includes(ActivityType::taskActivity) ? input.taskActivities.activities() : noTaskActivities();
    table.numberTexts(apps, entries);
    table.assignRows(apps, entries);
    table.reserve(apps.size(), entries.size());
    if (isCancelled && isCancelled())
        return std::nullopt;

    std::optional<CountedSpan> pending;
    double pendingSeconds = 0;
    auto flush = [&] {
        if (!pending)
            return;
        auto number = static_cast<std::uint32_t>(pending->record);
        if (pending->kind == ActivityType::taskActivity)
            table.count(pending->kind, number, pendingSeconds, entries[number].start, entries[number].end);
        else
            table.count(pending->kind, number, pendingSeconds, apps[number].activity.start, apps[number].activity.end);
        pending.reset();
    };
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

    auto rows = table.makeRows();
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
