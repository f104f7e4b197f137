#include "frameworks/MoviraDatabase/RuleSet.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <numeric>
#include <string_view>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/EntityRows.h"
#include "kit/foundation/Threads.h"

namespace {

// Remembered answers; beyond this many distinct activities the memory starts over.
constexpr std::size_t kMaximumRememberedActivities = 200'000;

bool triedBefore(Project const& a, Project const& b)
{
    // Team lists first, then the private one; within a list the highest position first.
    if (a.membershipID.has_value() != b.membershipID.has_value())
        return a.membershipID.has_value();
    if (a.membershipID != b.membershipID)
        return a.membershipID < b.membershipID;
    if (a.ruleListPosition != b.ruleListPosition)
        return a.ruleListPosition > b.ruleListPosition;
    return a.id < b.id;
}

std::uint32_t bitOf(Predicate::Field field)
{
    return 1u << static_cast<unsigned>(field);
}

// The fields a predicate compares, one bit each.
std::uint32_t fieldsOf(Predicate const& predicate)
{
    std::uint32_t fields = predicate.kind == Predicate::Kind::comparison ? bitOf(predicate.comparison.field) : 0;
    for (auto const& operand : predicate.operands)
        fields |= fieldsOf(operand);
    return fields;
}

void appendField(std::string& key, std::optional<std::string_view> text)
{
    // A marker tells a missing text from an empty one; the length keeps fields apart.
    if (!text) {
        key += '\x01';
        return;
    }
    key += '\x02';
    auto length = text->size();
    key.append(reinterpret_cast<char const*>(&length), sizeof length);
    key.append(*text);
}

// An open-addressing table with linear probing: a reapply looks up every row, and a flat array
// costs far fewer cache misses than a node per entry.
template<typename Entry>
class FlatTable {
public:
    // The slot for `hash` for which `isEntry` holds, or the empty slot where such an entry goes.
    template<typename IsEntry>
    Entry& find(std::uint64_t hash, IsEntry const& isEntry)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        auto mask = m_slots.size() - 1;
        for (auto index = static_cast<std::size_t>(hash) & mask;; index = (index + 1) & mask) {
            auto& slot = m_slots[index];
            if (!slot.isUsed() || (slot.hash == hash && isEntry(slot)))
                return slot;
        }
    }
    // Call after filling the empty slot that find() gave.
    void noteAdded() { ++m_count; }

private:
    void grow()
    {
        std::vector<Entry> old(std::max<std::size_t>(64, m_slots.size() * 2));
        old.swap(m_slots);
        auto mask = m_slots.size() - 1;
        for (auto& entry : old) {
            if (!entry.isUsed())
                continue;
            auto index = static_cast<std::size_t>(entry.hash) & mask;
            while (m_slots[index].isUsed())
                index = (index + 1) & mask;
            m_slots[index] = std::move(entry);
        }
    }

    std::vector<Entry> m_slots;
    std::size_t m_count = 0;
};

// The distinct texts of one column, numbered from 1; 0 stands for a missing text. The texts lie
// end to end in one buffer, and the slots of the table hold only a hash and a number, so that a
// look-up reads the text only when the hashes agree.
class InternedTexts {
public:
    std::uint32_t idOf(std::optional<std::string_view> text)
    {
        if (!text)
            return 0;
        return idOf(*text, std::hash<std::string_view> {}(*text));
    }
    // The number of the text `id` of `other`, here.
    std::uint32_t idOf(InternedTexts const& other, std::uint32_t id) { return idOf(other.text(id), other.m_places[id - 1].hash); }

    std::size_t count() const { return m_places.size(); }
    // Valid until the next idOf().
    std::string_view text(std::uint32_t id) const
    {
        auto const& place = m_places[id - 1];
        return { m_bytes.data() + place.offset, place.length };
    }
    std::optional<std::string_view> optionalText(std::uint32_t id) const
    {
        if (id == 0)
            return std::nullopt;
        return text(id);
    }

private:
    std::uint32_t idOf(std::string_view text, std::uint64_t hash)
    {
        auto& slot = m_table.find(hash, [&](Slot const& candidate) { return this->text(candidate.id) == text; });
        if (slot.isUsed())
            return slot.id;
        m_places.push_back({ hash, m_bytes.size(), static_cast<std::uint32_t>(text.size()) });
        m_bytes.append(text);
        slot = { hash, static_cast<std::uint32_t>(m_places.size()) };
        m_table.noteAdded();
        return slot.id;
    }

    // SQLite keeps no text longer than 2^31 bytes.
    struct Place {
        std::uint64_t hash = 0;
        std::size_t offset = 0;
        std::uint32_t length = 0;
    };
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t id = 0;
        bool isUsed() const { return id != 0; }
    };
    FlatTable<Slot> m_table;
    std::string m_bytes;
    std::vector<Place> m_places;
};

// The application's own id, and the numbers of the activity's texts (the application's number
// is left out: the id stands for it).
struct ActivityKey {
    std::int64_t applicationID = 0;
    ActivityTextIDs texts {};
    bool operator==(ActivityKey const&) const = default;

    std::uint64_t hash() const
    {
        std::uint64_t hash = static_cast<std::uint64_t>(applicationID) * 0x9E3779B97F4A7C15ull;
        for (std::uint64_t part : { texts.windowTitle, texts.documentPath, texts.url, texts.pathComponents })
            hash = (hash ^ part) * 0x9E3779B97F4A7C15ull;
        return hash ^ (hash >> 32);
    }
};

// A distinct activity of one reading: its key's hash and its place, from 1, among the keys in
// the order first read.
struct DistinctActivity {
    std::uint64_t hash = 0;
    std::uint32_t place = 0;
    bool isUsed() const { return place != 0; }
};

// A row as read: its id, its current project (kNoProject for none) and its distinct activity.
constexpr std::int64_t kNoProject = std::numeric_limits<std::int64_t>::min();
struct ReadRow {
    std::int64_t id = 0;
    std::int64_t current = kNoProject;
    std::uint32_t activity = 0;
};

// The text columns that rules compare. A field that no rule compares is neither read nor part of
// the key: activities that differ only there share one evaluation.
struct ColumnsRead {
    bool title = false;
    bool documentPath = false;
    bool url = false;
    bool pathComponents = false;
};

// What a reapply reads of each activity: a text column that no rule compares is read as NULL, so
// that SQLite does not decode it.
std::string reapplyColumns(ColumnsRead const& columns)
{
    std::string list = "app_activities.id, application_id";
    for (auto [read, name] : { std::pair { columns.title, "window_title" }, std::pair { columns.documentPath, "document_path" },
             std::pair { columns.url, "url" }, std::pair { columns.pathComponents, "path_components" } }) {
        list += ", ";
        list += read ? name : "NULL";
    }
    return list + ", project_id";
}

// The rows read on one connection, each distinct activity numbered in the order first read and
// each column's texts interned, so that an activity's key is a few integers and a text seen
// before is neither copied nor decoded again. The numbers are this reading's own.
class ActivityReading {
public:
    // A row of reapplyColumns(columns).
    void add(SQLiteRow const& row, ColumnsRead const& columns)
    {
        ActivityKey key { row.integer(1),
            { .windowTitle = columns.title ? m_titles.idOf(row.optionalTextView(2)) : 0,
                .documentPath = columns.documentPath ? m_documentPaths.idOf(row.optionalTextView(3)) : 0,
                .url = columns.url ? m_urls.idOf(row.optionalTextView(4)) : 0,
                .pathComponents = columns.pathComponents ? m_componentTexts.idOf(row.optionalTextView(5)) : 0 } };
        m_rows.push_back({ row.integer(0), row.optionalInteger(6).value_or(kNoProject), numberOf(key) });
    }

    // Takes in the activities and rows of a reading of later rows, renumbered as if this reading
    // had read them itself.
    void append(ActivityReading const& later)
    {
        auto titles = translation(m_titles, later.m_titles);
        auto documentPaths = translation(m_documentPaths, later.m_documentPaths);
        auto urls = translation(m_urls, later.m_urls);
        auto componentTexts = translation(m_componentTexts, later.m_componentTexts);
        std::vector<std::uint32_t> numbers;
        numbers.reserve(later.m_keys.size());
        m_rows.reserve(m_rows.size() + later.m_rows.size());
        for (auto key : later.m_keys) {
            key.texts.windowTitle = titles[key.texts.windowTitle];
            key.texts.documentPath = documentPaths[key.texts.documentPath];
            key.texts.url = urls[key.texts.url];
            key.texts.pathComponents = componentTexts[key.texts.pathComponents];
            numbers.push_back(numberOf(key));
        }
        for (auto row : later.m_rows) {
            row.activity = numbers[row.activity];
            m_rows.push_back(row);
        }
    }

    void reserveRows(std::size_t count) { m_rows.reserve(count); }
    std::vector<ReadRow> const& rows() const { return m_rows; }
    // The distinct activities, by number.
    std::vector<ActivityKey> const& activities() const { return m_keys; }
    InternedTexts const& titles() const { return m_titles; }
    InternedTexts const& documentPaths() const { return m_documentPaths; }
    InternedTexts const& urls() const { return m_urls; }
    InternedTexts const& componentTexts() const { return m_componentTexts; }

private:
    std::uint32_t numberOf(ActivityKey const& key)
    {
        auto hash = key.hash();
        auto& known = m_distinct.find(hash, [&](DistinctActivity const& entry) { return m_keys[entry.place - 1] == key; });
        if (!known.isUsed()) {
            m_keys.push_back(key);
            known = { hash, static_cast<std::uint32_t>(m_keys.size()) };
            m_distinct.noteAdded();
        }
        return known.place - 1;
    }

    // Each of `from`'s numbers (0 included) mapped to the text's number in `into`. Interned in
    // the order `from` first read them, a text new to `into` gets the number a single reading of
    // all the rows would have given it.
    static std::vector<std::uint32_t> translation(InternedTexts& into, InternedTexts const& from)
    {
        std::vector<std::uint32_t> numbers(from.count() + 1, 0);
        for (std::uint32_t id = 1; id <= from.count(); ++id)
            numbers[id] = into.idOf(from, id);
        return numbers;
    }

    InternedTexts m_titles;
    InternedTexts m_documentPaths;
    InternedTexts m_urls;
    InternedTexts m_componentTexts;
    FlatTable<DistinctActivity> m_distinct;
    std::vector<ActivityKey> m_keys;
    std::vector<ReadRow> m_rows;
};

// What the evaluation of one distinct activity needs: the numbers of its texts (the
// application's included) and the application's own texts.
struct ActivityToEvaluate {
    ActivityTextIDs ids {};
    std::optional<std::string> const* applicationTitle = nullptr;
    std::optional<std::string> const* bundleIdentifier = nullptr;
};

// At most this many threads read or evaluate one reapply's activities.
constexpr std::size_t kMaximumThreads = 8;
// Distinct activities are shared among threads once there are this many per thread.
constexpr std::size_t kActivitiesPerThread = 2048;
// A full reapply reads on several connections at once when there are this many rows per
// connection: below that, opening them costs more than it saves.
constexpr std::size_t kRowsPerReader = 40'000;
// Rows reserved before a read at most: the ends of the ids only bound their number.
constexpr std::size_t kMaximumReservedRows = 2'000'000;
// Threads take the activities in runs of this many, in the order of their titles, so that a
// title's answer is found by one thread.
constexpr std::size_t kActivitiesPerRun = 256;

struct ApplicationTexts {
    std::uint32_t number = 0;
    std::optional<std::string> title;
    std::optional<std::string> bundleIdentifier;
};

// How many connections read a full reapply's rows, and from how many rows on each.
struct ReadSharing {
    std::size_t maximumConnections = 1;
    std::size_t rowsPerConnection = 1;
};

// Reads the applications and the activities (those overlapping `range` when given) into
// `reading`. A full read of many rows, in a mutation that has changed nothing yet, is shared
// among several connections, each reading a range of ids on a thread of its own; otherwise the
// mutation's own connection reads them all. `connections` tells how many read.
kit::Status readActivities(DatabaseMutator& mutator, ColumnsRead const& columns, std::optional<std::pair<kit::Date, kit::Date>> const& range,
    ReadSharing const& sharing, std::map<std::int64_t, ApplicationTexts>& applications, ActivityReading& reading, std::size_t& connections)
{
    connections = 1;
    // The ranges of ids of the connections that share the read, and how many rows each reads at most.
    struct IDRange {
        std::int64_t from = 0;
        std::int64_t to = 0;
        std::size_t rows = 0;
    };
    std::vector<IDRange> shares;
    DatabaseReader const* startingState = nullptr;
    auto const selected = "SELECT " + reapplyColumns(columns);
    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        auto listed = connection.query("SELECT id, title, bundle_identifier FROM applications", {}, [&](SQLiteRow const& row) {
            auto number = static_cast<std::uint32_t>(applications.size() + 1);
            applications[row.integer(0)] = { number, row.optionalText(1), row.optionalText(2) };
        });
        if (!listed)
            return listed;
        auto onRow = [&](SQLiteRow const& row) { reading.add(row, columns); };
        if (range)
            return connection.query(selected + " FROM " MOVIRA_APP_ACTIVITIES_IN_RANGE,
                { range->first, range->second }, onRow);
        // Two look-ups at the ends of the table: min() and max() in one query would scan it.
        std::optional<std::int64_t> lowest;
        std::optional<std::int64_t> highest;
        auto ends = connection.query("SELECT (SELECT min(id) FROM app_activities), (SELECT max(id) FROM app_activities)", {},
            [&](SQLiteRow const& row) {
                lowest = row.optionalInteger(0);
                highest = row.optionalInteger(1);
            });
        if (!ends)
            return ends;
        if (!lowest || !highest)
            return {};
        // At most this many rows; up to a bound (ids may be sparse), they are reserved at once.
        auto span = static_cast<std::size_t>(static_cast<std::uint64_t>(*highest) - static_cast<std::uint64_t>(*lowest)) + 1;
        auto count = std::min(sharing.maximumConnections, span / std::max<std::size_t>(1, sharing.rowsPerConnection));
        if (count > 1)
            startingState = mutator.startingState();
        if (!startingState) {
            reading.reserveRows(std::min(span, kMaximumReservedRows));
            return connection.query(selected + " FROM app_activities", {}, onRow);
        }
        auto boundary = [&](std::size_t index) { return *lowest + static_cast<std::int64_t>(span / count * index); };
        for (std::size_t index = 0; index < count; ++index) {
            auto from = index == 0 ? std::numeric_limits<std::int64_t>::min() : boundary(index);
            auto to = index + 1 == count ? std::numeric_limits<std::int64_t>::max() : boundary(index + 1) - 1;
            shares.push_back({ from, to, index + 1 == count ? span - span / count * index : span / count });
        }
        return {};
    });
    if (!status || shares.empty())
        return status;

    // Each connection numbers its rows apart. Neighbouring ranges are then put together in the
    // order of their ids, pairs at once on threads of their own (the first and second, the third
    // and fourth..., then pairs of those), each numbered as one reading of its rows would have
    // numbered them: so is the whole at the end.
    std::vector<ActivityReading> parts(shares.size());
    std::vector<kit::Status> read(shares.size());
    kit::runOnThreads(shares.size(), [&](std::size_t index) {
        auto const& share = shares[index];
        parts[index].reserveRows(std::min(share.rows, kMaximumReservedRows));
        read[index] = startingState->read([&](SQLiteConnection& connection) {
            return connection.query(selected + " FROM app_activities WHERE id BETWEEN ?1 AND ?2",
                { share.from, share.to }, [&](SQLiteRow const& row) { parts[index].add(row, columns); });
        });
    });
    for (auto const& outcome : read) {
        if (!outcome)
            return outcome;
    }
    for (std::size_t step = 1; step < parts.size(); step *= 2) {
        kit::runOnThreads((parts.size() + 2 * step - 1) / (2 * step), [&](std::size_t pair) {
            auto first = 2 * step * pair;
            if (first + step < parts.size()) {
                parts[first].append(parts[first + step]);
                parts[first + step] = {};
            }
        });
    }
    reading = std::move(parts.front());
    connections = shares.size();
    return {};
}

std::optional<std::int64_t> firstMatchIn(std::vector<RuleSet::Rule>& rules, FoldedTextCache& folded, ActivityTexts const& texts)
{
    folded.trimIfLarge();
    for (auto& rule : rules) {
        if (rule.predicate.evaluate(texts, folded))
            return rule.projectID;
    }
    return std::nullopt;
}

}

RuleSet RuleSet::fromProjects(std::vector<Project> const& projects)
{
    std::vector<Project const*> withRules;
    for (auto const& project : projects) {
        if (project.predicate && !project.isArchived)
            withRules.push_back(&project);
    }
    std::sort(withRules.begin(), withRules.end(), [](auto const* a, auto const* b) { return triedBefore(*a, *b); });
    RuleSet set;
    for (auto const* project : withRules) {
        auto parsed = Predicate::parse(*project->predicate);
        if (!parsed) {
            set.m_problems.push_back({ project->id, parsed.error().message });
            continue;
        }
        set.m_fieldsRead |= fieldsOf(*parsed);
        Rule rule { project->id, CompiledPredicate(*parsed) };
        for (auto const& problem : rule.predicate.problems())
            set.m_problems.push_back({ project->id, problem });
        set.m_rules.push_back(std::move(rule));
    }
    return set;
}

kit::Result<RuleSet> RuleSet::load(DatabaseReader const& db)
{
    std::vector<Project> projects;
    std::int64_t generation = 0;
    auto status = db.read([&](SQLiteConnection& connection) -> kit::Status {
        auto stored = connection.queryInteger("SELECT rules_generation FROM database_state");
        if (!stored)
            return stored.error();
        generation = stored->value_or(0);
        return connection.query("SELECT " MOVIRA_PROJECT_COLUMNS " FROM projects WHERE predicate IS NOT NULL", {},
            [&](SQLiteRow const& row) { projects.push_back(EntityRows::project(row)); });
    });
    if (!status)
        return status.error();
    auto set = fromProjects(projects);
    set.m_generation = generation;
    return set;
}

kit::Result<std::int64_t> RuleSet::storedGeneration(DatabaseReader const& db)
{
    return EntityRows::countOf(db, "SELECT rules_generation FROM database_state");
}

std::size_t RuleSet::regexEvaluations() const
{
    std::size_t total = 0;
    for (auto const& rule : m_rules)
        total += rule.predicate.regexEvaluations();
    return total;
}

std::optional<std::int64_t> RuleSet::firstMatch(ActivityTexts const& texts)
{
    ++m_distinctEvaluations;
    return firstMatchIn(m_rules, m_folded, texts);
}

std::vector<std::optional<std::int64_t>> RuleSet::evaluateAll(std::size_t count, Evaluation const& evaluate,
    std::function<std::uint32_t(std::size_t)> const& titleOf)
{
    std::vector<std::optional<std::int64_t>> answers(count);
    m_distinctEvaluations += count;
    std::size_t threads = std::min<std::size_t>({ kit::hardwareThreads(), kMaximumThreads, count / kActivitiesPerThread });
    if (threads <= 1) {
        for (std::size_t index = 0; index < count; ++index)
            answers[index] = evaluate(m_rules, m_folded, index);
        return answers;
    }

    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return titleOf(a) < titleOf(b); });
    std::atomic<std::size_t> nextRun { 0 };
    auto work = [&](std::vector<Rule>& rules, FoldedTextCache& folded) {
        for (auto from = nextRun.fetch_add(kActivitiesPerRun); from < count; from = nextRun.fetch_add(kActivitiesPerRun)) {
            for (auto at = from; at < std::min(count, from + kActivitiesPerRun); ++at)
                answers[order[at]] = evaluate(rules, folded, order[at]);
        }
    };
    struct Helper {
        std::vector<Rule> rules;
        FoldedTextCache folded;
    };
    std::vector<Helper> helpers(threads - 1);
    for (auto& helper : helpers) {
        for (auto const& rule : m_rules)
            helper.rules.push_back({ rule.projectID, rule.predicate.freshCopy() });
    }
    kit::runOnThreads(threads, [&](std::size_t index) {
        if (index == 0)
            work(m_rules, m_folded);
        else
            work(helpers[index - 1].rules, helpers[index - 1].folded);
    });
    for (auto const& helper : helpers) {
        for (std::size_t rule = 0; rule < m_rules.size(); ++rule)
            m_rules[rule].predicate.addRunsOf(helper.rules[rule].predicate);
    }
    return answers;
}

std::optional<std::int64_t> RuleSet::projectFor(std::int64_t applicationID, ActivityTexts const& texts)
{
    if (m_rules.empty())
        return std::nullopt;
    m_key.clear();
    m_key.append(reinterpret_cast<char const*>(&applicationID), sizeof applicationID);
    appendField(m_key, texts.application);
    appendField(m_key, texts.bundleIdentifier);
    appendField(m_key, texts.windowTitle);
    appendField(m_key, texts.documentPath);
    appendField(m_key, texts.url);
    if (texts.pathComponents) {
        for (auto const& component : *texts.pathComponents)
            appendField(m_key, component);
    }
    if (auto known = m_remembered.find(m_key); known != m_remembered.end())
        return known->second;
    auto found = firstMatch(texts);
    if (m_remembered.size() >= kMaximumRememberedActivities)
        m_remembered.clear();
    m_remembered.emplace(m_key, found);
    return found;
}

kit::Result<RuleSet::ReapplyResult> RuleSet::reapply(DatabaseMutator& mutator, std::optional<std::set<std::int64_t>> const& onlyProjects,
    std::optional<std::pair<kit::Date, kit::Date>> range)
{
    ReapplyResult result;
    if (m_rules.empty())
        return result;

    auto reads = [&](Predicate::Field field) { return (m_fieldsRead & bitOf(field)) != 0; };
    ColumnsRead const columns { .title = reads(Predicate::Field::windowTitle),
        .documentPath = reads(Predicate::Field::documentPath),
        .url = reads(Predicate::Field::url),
        .pathComponents = reads(Predicate::Field::pathComponents) };
    std::map<std::int64_t, ApplicationTexts> applications;
    // First every row is read and each distinct activity numbered; the rules are tried after.
    ActivityReading reading;

    // The numbering above is this reapply's own.
    auto forgetNumbers = [&] {
        for (auto& rule : m_rules)
            rule.predicate.forgetTextIDs();
    };
    forgetNumbers();
    ReadSharing sharing { m_readConnections, m_rowsPerReadConnection };
    if (sharing.maximumConnections == 0)
        sharing.maximumConnections = std::min<std::size_t>(kit::hardwareThreads(), kMaximumThreads);
    if (sharing.rowsPerConnection == 0)
        sharing.rowsPerConnection = kRowsPerReader;
    auto status = readActivities(mutator, columns, range, sharing, applications, reading, result.connections);
    if (!status) {
        forgetNumbers();
        return mutator.fail(status.error());
    }
    result.examined = reading.rows().size();

    std::vector<std::vector<std::string>> decodedComponents(reading.componentTexts().count() + 1);
    std::vector<ActivityToEvaluate> activities;
    activities.reserve(reading.activities().size());
    for (auto const& key : reading.activities()) {
        auto const& application = applications[key.applicationID];
        auto ids = key.texts;
        ids.application = application.number;
        auto& components = decodedComponents[ids.pathComponents];
        if (ids.pathComponents != 0 && components.empty())
            components = EntityRows::decodePathComponents(std::string(reading.componentTexts().text(ids.pathComponents)));
        activities.push_back({ ids, &application.title, &application.bundleIdentifier });
    }

    auto textsOf = [&](ActivityToEvaluate const& activity) {
        auto const& ids = activity.ids;
        return ActivityTexts { *activity.applicationTitle, *activity.bundleIdentifier, reading.titles().optionalText(ids.windowTitle),
            reading.documentPaths().optionalText(ids.documentPath), reading.urls().optionalText(ids.url),
            &decodedComponents[ids.pathComponents], &ids };
    };
    auto answers = evaluateAll(activities.size(), [&](std::vector<Rule>& rules, FoldedTextCache& folded, std::size_t index) {
        return firstMatchIn(rules, folded, textsOf(activities[index]));
    }, [&](std::size_t index) { return activities[index].ids.windowTitle; });
    forgetNumbers();

    // The activities each project gets, in the order they were read.
    std::map<std::int64_t, std::vector<std::int64_t>> changes;
    for (auto const& row : reading.rows()) {
        auto const& project = answers[row.activity];
        if (!project || *project == row.current)
            continue;
        if (onlyProjects && !onlyProjects->contains(*project))
            continue;
        changes[*project].push_back(row.id);
    }

    if (auto written = mutator.setProjectsOfAppActivities(changes); !written)
        return written.error();
    for (auto const& [project, ids] : changes)
        result.changed += ids.size();
    return result;
}
