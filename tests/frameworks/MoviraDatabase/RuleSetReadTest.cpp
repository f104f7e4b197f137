// How a reapply reads the activities: on several connections at once when the mutation has
// changed nothing yet, on its own connection otherwise, with the same outcome either way.

#include "frameworks/MoviraDatabase/RuleSet.h"

#include <atomic>
#include <random>

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

using Field = Predicate::Field;
using Operator = Predicate::Operator;

// A mutation's outcome, to compare one way of reading with another.
struct Outcome {
    RuleSet::ReapplyResult result;
    std::size_t distinctEvaluated = 0;
    // Every activity's project after the reapply, by id.
    std::map<std::int64_t, std::optional<std::int64_t>> projects;
};

class RuleSetReadTest : public DatabaseTest {
protected:
    // Activities over a few applications whose texts repeat at random, so that the same activity
    // turns up on both sides of every boundary between the connections' ranges; a few have a
    // project already, a few have no texts at all.
    void generate(int count)
    {
        std::vector<std::int64_t> applications;
        for (auto const* bundle : { "com.apple.Safari", "com.apple.mail", "org.example.editor" })
            applications.push_back(makeApplication(bundle));
        std::mt19937 random(7);
        auto pick = [&](int choices) { return static_cast<int>(random() % static_cast<unsigned>(choices)); };
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            double start = 1000;
            for (int index = 0; index < count; ++index) {
                AppActivity activity { .start = kit::Date(start), .end = kit::Date(start + 5),
                    .applicationID = applications[static_cast<std::size_t>(pick(3))] };
                if (pick(10) != 0)
                    activity.windowTitle = pick(2) == 0 ? "Report " + std::to_string(pick(40)) : "Inbox " + std::to_string(pick(25));
                if (pick(3) == 0)
                    activity.documentPath = "/home/ann/draft" + std::to_string(pick(6)) + ".txt";
                if (pick(2) == 0)
                    activity.url = "https://news.example.com/" + std::to_string(pick(12));
                if (pick(4) == 0)
                    activity.pathComponents = { "Projects", pick(2) == 0 ? "Acme" : "Globex" };
                if (pick(8) == 0)
                    activity.projectID = m_keptByHand;
                if (auto inserted = m.insertAppActivity(activity); !inserted)
                    return inserted.error();
                start += 5;
            }
            return {};
        });
    }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_keptByHand = insertProject({ .title = "By hand" });
        auto rule = [&](std::string title, Predicate predicate) { return insertProject({ .title = std::move(title), .predicate = predicate }); };
        m_rules.push_back(rule("Reports", Predicate::compare(Field::windowTitle, Operator::matches, "Report [0-9]*7")));
        m_rules.push_back(rule("Drafts", Predicate::compare(Field::documentPath, Operator::endsWith, "draft3.txt")));
        m_rules.push_back(rule("News", Predicate::allOf({ Predicate::compare(Field::url, Operator::contains, "news"),
                                           Predicate::negation(Predicate::compare(Field::bundleIdentifier, Operator::equals, "com.apple.mail")) })));
        m_rules.push_back(rule("Acme", Predicate::compare(Field::pathComponents, Operator::equals, "Acme")));
        m_rules.push_back(rule("Mail", Predicate::compare(Field::windowTitle, Operator::beginsWith, "inbox 1")));
    }

    // Reapplies in a mutation of its own, reading on at most `connections` connections of at
    // least `rowsPerConnection` rows each, and rolls it back, so that every call starts from the
    // same stored state.
    Outcome reapplyAndRollBack(std::size_t connections, std::size_t rowsPerConnection,
        std::optional<std::set<std::int64_t>> const& only = std::nullopt, std::optional<std::pair<kit::Date, kit::Date>> range = std::nullopt)
    {
        Outcome outcome;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto rules = RuleSet::load(m);
            if (!rules)
                return rules.error();
            rules->shareReadsAmong(connections, rowsPerConnection);
            auto applied = rules->reapply(m, only, range);
            if (!applied)
                return applied.error();
            outcome.result = *applied;
            outcome.distinctEvaluated = rules->distinctActivitiesEvaluated();
            auto all = AppActivity::fetchInRange(m, kit::Date::distantPast(), kit::Date::distantFuture());
            if (!all)
                return all.error();
            for (auto const& activity : *all)
                outcome.projects[activity.id] = activity.projectID;
            return kit::Error("rolled back on purpose");
        });
        EXPECT_FALSE(status.ok());
        if (!status.ok()) {
            EXPECT_EQ(status.error().message, "rolled back on purpose");
        }
        return outcome;
    }

    std::int64_t m_keptByHand = 0;
    std::vector<std::int64_t> m_rules;
};

TEST_F(RuleSetReadTest, ReadingOnSeveralConnectionsGivesWhatOneConnectionGives)
{
    constexpr int kActivities = 3001;
    generate(kActivities);
    struct Case {
        std::size_t connections;
        std::size_t rowsPerConnection;
        std::size_t expectedConnections;
        bool onlySomeProjects;
    };
    // Ranges of uneven sizes, many short ones, and a threshold that leaves one connection.
    Case const cases[] = {
        { 2, 100, 2, false },
        { 3, 100, 3, false },
        { 7, 100, 7, false },
        { 16, 1000, 3, false },
        { 4, kActivities + 1, 1, false },
        { 5, 100, 5, true },
    };
    for (bool onlySome : { false, true }) {
        std::optional<std::set<std::int64_t>> only;
        if (onlySome)
            only = std::set<std::int64_t> { m_rules[0], m_rules[2] };
        auto alone = reapplyAndRollBack(1, 1, only);
        ASSERT_EQ(alone.result.connections, 1u);
        ASSERT_EQ(alone.result.examined, static_cast<std::size_t>(kActivities));
        ASSERT_GT(alone.result.changed, 100u) << "the rules must assign many activities for the comparison to mean anything";
        for (auto const& c : cases) {
            if (c.onlySomeProjects != onlySome)
                continue;
            SCOPED_TRACE(testing::Message() << c.connections << " connections of " << c.rowsPerConnection << " rows, some projects only: " << onlySome);
            auto shared = reapplyAndRollBack(c.connections, c.rowsPerConnection, only);
            EXPECT_EQ(shared.result.connections, c.expectedConnections);
            EXPECT_EQ(shared.result.examined, alone.result.examined);
            EXPECT_EQ(shared.result.changed, alone.result.changed);
            EXPECT_EQ(shared.distinctEvaluated, alone.distinctEvaluated) << "each distinct activity is evaluated once";
            EXPECT_EQ(shared.projects, alone.projects);
        }
    }

    // A date range is read on the mutation's own connection, through the span index.
    auto inRange = reapplyAndRollBack(4, 100, std::nullopt, std::pair { kit::Date(1000), kit::Date(1000 + 5 * 1500) });
    EXPECT_EQ(inRange.result.connections, 1u);
    EXPECT_EQ(inRange.result.examined, 1500u);
}

TEST_F(RuleSetReadTest, AMutationThatChangedRowsReadsOnItsOwnConnectionAndSeesItsChanges)
{
    generate(400);
    auto application = makeApplication("com.apple.Safari");
    auto reports = m_rules[0];
    std::vector<std::int64_t> added;
    // A reapply inside the running mutation, allowed to share its read among four connections.
    auto reapplyInside = [](DatabaseMutator& m) -> kit::Result<RuleSet::ReapplyResult> {
        auto rules = RuleSet::load(m);
        if (!rules)
            return rules.error();
        rules->shareReadsAmong(4, 50);
        return rules->reapply(m);
    };
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        for (int index = 0; index < 300; ++index) {
            auto inserted = m.insertAppActivity({ .start = kit::Date(100000 + index), .end = kit::Date(100001 + index),
                .applicationID = application, .windowTitle = "Report 17" });
            if (!inserted)
                return inserted.error();
            added.push_back(inserted->id);
        }
        auto applied = reapplyInside(m);
        if (!applied)
            return applied.error();
        EXPECT_EQ(applied->connections, 1u) << "other connections cannot see the rows this mutation inserted";
        EXPECT_EQ(applied->examined, 700u);
        return {};
    });
    auto stored = AppActivity::fetchInRange(*db, kit::Date(100000), kit::Date(100400));
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored->size(), added.size());
    for (auto const& activity : *stored)
        ASSERT_EQ(activity.projectID, reports) << "activity " << activity.id << " inserted by the same mutation";

    // An update counts as a change as well; a mutation that changed nothing shares the read.
    auto outcome = reapplyAndRollBack(4, 50);
    EXPECT_EQ(outcome.result.connections, 4u);
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        if (auto set = m.setProjectOfAppActivities({ added.front() }, std::nullopt); !set)
            return set;
        auto applied = reapplyInside(m);
        if (!applied)
            return applied.error();
        EXPECT_EQ(applied->connections, 1u);
        EXPECT_EQ(applied->changed, 1u) << "the activity this mutation unassigned is assigned again";
        return {};
    });
}

// Reads through the database, but one of its reads fails: it cannot open a connection, or its
// connection is on a file without the activities.
class FailingReader final : public DatabaseReader {
public:
    enum class Failure { cannotOpen, queryFails };
    FailingReader(DatabaseReader const& real, int failingCall, Failure failure, fs::path emptyFile)
        : m_real(real), m_failingCall(failingCall), m_failure(failure), m_emptyFile(std::move(emptyFile))
    {
    }

    kit::Status read(std::function<kit::Status(SQLiteConnection&)> const& body) const override
    {
        if (m_calls++ != m_failingCall)
            return m_real.read(body);
        if (m_failure == Failure::cannotOpen)
            return kit::Error("unable to open database file");
        auto connection = SQLiteConnection::open(m_emptyFile, SQLiteConnection::Mode::ReadOnly);
        if (!connection)
            return connection.error();
        return body(**connection);
    }

    int calls() const { return m_calls; }

private:
    DatabaseReader const& m_real;
    int m_failingCall;
    Failure m_failure;
    fs::path m_emptyFile;
    mutable std::atomic<int> m_calls { 0 };
};

TEST_F(RuleSetReadTest, AReadThatFailsOnAnyConnectionFailsTheReapplyAndChangesNothing)
{
    generate(600);
    auto emptyFile = fs::path(std::getenv("MOVIRA_HOME")) / "empty.sqlite";
    {
        auto other = sqltest::OtherConnection::open(emptyFile, sqltest::OtherConnection::Create::Yes);
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE(other->execute("CREATE TABLE unrelated (id INTEGER PRIMARY KEY)").ok());
    }
    struct Case {
        int failingCall;
        FailingReader::Failure failure;
        std::string message;
    };
    Case const cases[] = {
        { 0, FailingReader::Failure::cannotOpen, "unable to open database file" },
        { 3, FailingReader::Failure::cannotOpen, "unable to open database file" },
        { 1, FailingReader::Failure::queryFails, "no such table: app_activities" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.failingCall);
        auto writer = SQLiteConnection::open(db->path(), SQLiteConnection::Mode::ReadWrite);
        ASSERT_TRUE(writer.ok());
        ASSERT_TRUE((*writer)->execute("BEGIN IMMEDIATE").ok());
        FailingReader reader(*db, c.failingCall, c.failure, emptyFile);
        auto mutator = DatabaseMutatorTestAccess::make(**writer, &reader);
        auto rules = RuleSet::load(mutator);
        ASSERT_TRUE(rules.ok());
        rules->shareReadsAmong(4, 100);
        auto applied = rules->reapply(mutator);
        ASSERT_FALSE(applied.ok());
        EXPECT_NE(applied.error().message.find(c.message), std::string::npos) << applied.error().message;
        EXPECT_EQ(reader.calls(), 4) << "every connection was asked to read, and every thread joined";
        ASSERT_TRUE(mutator.firstFailure().has_value()) << "the mutation is rolled back";
        EXPECT_EQ(mutator.firstFailure()->message, applied.error().message);
        ASSERT_TRUE((*writer)->execute("ROLLBACK").ok());
    }
    auto stored = AppActivity::fetchInRange(*db, kit::Date::distantPast(), kit::Date::distantFuture());
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->size(), 600u);
}

}
