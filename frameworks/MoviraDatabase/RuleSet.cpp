#include "frameworks/MoviraDatabase/RuleSet.h"

#include <algorithm>
#include <map>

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

template<typename MakeTexts>
std::optional<std::int64_t> RuleSet::lookUp(MakeTexts const& makeTexts)
{
    if (auto known = m_remembered.find(m_key); known != m_remembered.end())
        return known->second;

    ++m_distinctEvaluations;
    m_folded.trimIfLarge();
    ActivityTexts const& texts = makeTexts();
    std::optional<std::int64_t> found;
    for (auto& rule : m_rules) {
        if (rule.predicate.evaluate(texts, m_folded)) {
            found = rule.projectID;
            break;
        }
    }
    if (m_remembered.size() >= kMaximumRememberedActivities)
        m_remembered.clear();
    m_remembered.emplace(m_key, found);
    return found;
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
    return lookUp([&]() -> ActivityTexts const& { return texts; });
}

kit::Result<RuleSet::ReapplyResult> RuleSet::reapply(DatabaseMutator& mutator, std::optional<std::set<std::int64_t>> const& onlyProjects,
    std::optional<std::pair<kit::Date, kit::Date>> range)
{
    ReapplyResult result;
    if (m_rules.empty())
        return result;

    struct ApplicationTexts {
        std::optional<std::string> title;
        std::optional<std::string> bundleIdentifier;
    };
    std::map<std::int64_t, ApplicationTexts> applications;
    std::map<std::int64_t, std::vector<std::int64_t>> changes;
    std::vector<std::string> components;

    auto onRow = [&](SQLiteRow const& row) {
        ++result.examined;
        auto applicationID = row.integer(1);
        auto windowTitle = row.optionalTextView(2);
        auto documentPath = row.optionalTextView(3);
        auto url = row.optionalTextView(4);
        auto componentsText = row.optionalTextView(5).value_or("[]");
        auto current = row.optionalInteger(6);
        // The stored texts themselves are the memory's key: nothing is copied or decoded for an
        // activity seen before. The marker keeps these keys apart from projectFor's.
        m_key.assign(1, '\x03');
        m_key.append(reinterpret_cast<char const*>(&applicationID), sizeof applicationID);
        appendField(m_key, windowTitle);
        appendField(m_key, documentPath);
        appendField(m_key, url);
        appendField(m_key, componentsText);
        ActivityTexts texts;
        auto project = lookUp([&]() -> ActivityTexts const& {
            auto const& application = applications[applicationID];
            components = EntityRows::decodePathComponents(std::string(componentsText));
            texts = { application.title, application.bundleIdentifier, windowTitle, documentPath, url, &components };
            return texts;
        });
        if (!project || project == current)
            return;
        if (onlyProjects && !onlyProjects->contains(*project))
            return;
        changes[*project].push_back(row.integer(0));
    };

    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        auto listed = connection.query("SELECT id, title, bundle_identifier FROM applications", {}, [&](SQLiteRow const& row) {
            applications[row.integer(0)] = { row.optionalText(1), row.optionalText(2) };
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
    if (!status)
        return mutator.fail(status.error());

    for (auto const& [project, ids] : changes) {
        if (auto written = mutator.setProjectOfAppActivities(ids, project); !written)
            return written.error();
        result.changed += ids.size();
    }
    return result;
}
