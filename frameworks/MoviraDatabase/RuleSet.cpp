#include "frameworks/MoviraDatabase/RuleSet.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <numeric>
#include <string_view>
#include <thread>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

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

// The distinct texts of one column, numbered from 1; 0 stands for a missing text.
class InternedTexts {
public:
    std::uint32_t idOf(std::optional<std::string_view> text)
    {
        if (!text)
            return 0;
        std::uint64_t hash = std::hash<std::string_view> {}(*text);
        auto& slot = m_table.find(hash, [&](Slot const& candidate) { return m_texts[candidate.id - 1] == *text; });
        if (slot.isUsed())
            return slot.id;
        m_texts.emplace_back(*text);
        slot = { hash, static_cast<std::uint32_t>(m_texts.size()) };
        m_table.noteAdded();
        return slot.id;
    }
    // Valid until the next idOf().
    std::string_view text(std::uint32_t id) const { return m_texts[id - 1]; }
    std::optional<std::string_view> optionalText(std::uint32_t id) const
    {
        if (id == 0)
            return std::nullopt;
        return text(id);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t id = 0;
        bool isUsed() const { return id != 0; }
    };
    FlatTable<Slot> m_table;
    std::vector<std::string> m_texts;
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

// The number of each distinct activity of one reapply, in the order first read.
struct DistinctActivity {
    std::uint64_t hash = 0;
    ActivityKey key {};
    std::uint32_t number = 0;
    bool used = false;
    bool isUsed() const { return used; }
};

// What the evaluation of one distinct activity needs: the numbers of its texts (the
// application's included) and the application's own texts.
struct ActivityToEvaluate {
    ActivityTextIDs ids {};
    std::optional<std::string> const* applicationTitle = nullptr;
    std::optional<std::string> const* bundleIdentifier = nullptr;
};

// A row as read: its id, its current project (kNoProject for none) and its distinct activity.
constexpr std::int64_t kNoProject = std::numeric_limits<std::int64_t>::min();
struct ReadRow {
    std::int64_t id = 0;
    std::int64_t current = kNoProject;
    std::uint32_t activity = 0;
};

// At most this many threads evaluate one reapply's activities.
constexpr std::size_t kMaximumThreads = 8;
// Distinct activities are shared among threads once there are this many per thread.
constexpr std::size_t kActivitiesPerThread = 2048;
// Threads take the activities in runs of this many, in the order of their titles, so that a
// title's answer is found by one thread.
constexpr std::size_t kActivitiesPerRun = 256;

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
    std::size_t threads = std::min<std::size_t>({ std::max(1u, std::thread::hardware_concurrency()), kMaximumThreads, count / kActivitiesPerThread });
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
    std::vector<std::thread> running;
    for (auto& helper : helpers)
        running.emplace_back([&work, &helper] { work(helper.rules, helper.folded); });
    work(m_rules, m_folded);
    for (auto& thread : running)
        thread.join();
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

    struct ApplicationTexts {
        std::uint32_t number = 0;
        std::optional<std::string> title;
        std::optional<std::string> bundleIdentifier;
    };
    std::map<std::int64_t, ApplicationTexts> applications;
    // Each column's texts interned, so that an activity's memory key is a few integers and a text
    // seen before is neither copied nor decoded again.
    InternedTexts titles;
    InternedTexts documentPaths;
    InternedTexts urls;
    InternedTexts componentTexts;
    std::vector<std::vector<std::string>> decodedComponents(1);
    FlatTable<DistinctActivity> distinct;
    std::vector<ActivityToEvaluate> activities;
    std::vector<ReadRow> rows;

    // A field that no rule compares is neither read nor part of the key: activities that differ
    // only there share one evaluation.
    auto reads = [&](Predicate::Field field) { return (m_fieldsRead & bitOf(field)) != 0; };
    bool const readsTitle = reads(Predicate::Field::windowTitle);
    bool const readsDocumentPath = reads(Predicate::Field::documentPath);
    bool const readsURL = reads(Predicate::Field::url);
    bool const readsPathComponents = reads(Predicate::Field::pathComponents);
    // First every row is read and each distinct activity numbered; the rules are tried after.
    auto onRow = [&](SQLiteRow const& row) {
        ++result.examined;
        ActivityKey key { row.integer(1),
            { .windowTitle = readsTitle ? titles.idOf(row.optionalTextView(2)) : 0,
                .documentPath = readsDocumentPath ? documentPaths.idOf(row.optionalTextView(3)) : 0,
                .url = readsURL ? urls.idOf(row.optionalTextView(4)) : 0,
                .pathComponents = readsPathComponents ? componentTexts.idOf(row.optionalTextView(5)) : 0 } };
        auto hash = key.hash();
        auto& known = distinct.find(hash, [&](DistinctActivity const& entry) { return entry.key == key; });
        if (!known.isUsed()) {
            auto const& application = applications[key.applicationID];
            auto ids = key.texts;
            ids.application = application.number;
            if (decodedComponents.size() <= ids.pathComponents)
                decodedComponents.resize(ids.pathComponents + 1);
            auto& components = decodedComponents[ids.pathComponents];
            if (ids.pathComponents != 0 && components.empty())
                components = EntityRows::decodePathComponents(std::string(componentTexts.text(ids.pathComponents)));
            known = { hash, key, static_cast<std::uint32_t>(activities.size()), true };
            distinct.noteAdded();
            activities.push_back({ ids, &application.title, &application.bundleIdentifier });
        }
        rows.push_back({ row.integer(0), row.optionalInteger(6).value_or(kNoProject), known.number });
    };

    // The numbering above is this reapply's own.
    auto forgetNumbers = [&] {
        for (auto& rule : m_rules)
            rule.predicate.forgetTextIDs();
    };
    forgetNumbers();
    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        auto listed = connection.query("SELECT id, title, bundle_identifier FROM applications", {}, [&](SQLiteRow const& row) {
            auto number = static_cast<std::uint32_t>(applications.size() + 1);
            applications[row.integer(0)] = { number, row.optionalText(1), row.optionalText(2) };
        });
        if (!listed)
            return listed;
        if (range)
            return connection.query("SELECT app_activities.id, application_id, window_title, document_path, url, path_components,"
                                    " project_id FROM " MOVIRA_APP_ACTIVITIES_IN_RANGE,
                { range->first, range->second }, onRow);
        return connection.query("SELECT id, application_id, window_title, document_path, url, path_components, project_id"
                                " FROM app_activities",
            {}, onRow);
    });
    if (!status) {
        forgetNumbers();
        return mutator.fail(status.error());
    }

    auto textsOf = [&](ActivityToEvaluate const& activity) {
        auto const& ids = activity.ids;
        return ActivityTexts { *activity.applicationTitle, *activity.bundleIdentifier, titles.optionalText(ids.windowTitle),
            documentPaths.optionalText(ids.documentPath), urls.optionalText(ids.url), &decodedComponents[ids.pathComponents], &ids };
    };
    auto answers = evaluateAll(activities.size(), [&](std::vector<Rule>& rules, FoldedTextCache& folded, std::size_t index) {
        return firstMatchIn(rules, folded, textsOf(activities[index]));
    }, [&](std::size_t index) { return activities[index].ids.windowTitle; });
    forgetNumbers();

    // The activities each project gets, in the order they were read.
    std::map<std::int64_t, std::vector<std::int64_t>> changes;
    for (auto const& row : rows) {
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
