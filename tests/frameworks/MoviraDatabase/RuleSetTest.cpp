#include "frameworks/MoviraDatabase/RuleSet.h"

#include <functional>

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/EntityRows.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UndoManager.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

using Field = Predicate::Field;
using Operator = Predicate::Operator;

class RuleSetTest : public DatabaseTest {
protected:
    std::int64_t project(std::string const& title, std::optional<Predicate> rule, std::optional<std::int64_t> membership = std::nullopt)
    {
        return insertProject({ .title = title, .membershipID = membership, .predicate = rule });
    }

    // One activity per title, `copies` times each, in an application of its own.
    std::vector<std::int64_t> activities(std::vector<std::string> const& titles, int copies = 1,
        std::optional<std::int64_t> projectID = std::nullopt)
    {
        auto application = makeApplication("com.apple.Safari");
        std::vector<std::int64_t> ids;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            double start = 1000;
            for (int copy = 0; copy < copies; ++copy) {
                for (auto const& title : titles) {
                    auto inserted = m.insertAppActivity({ .start = kit::Date(start), .end = kit::Date(start + 10),
                        .applicationID = application, .windowTitle = title, .projectID = projectID });
                    if (!inserted)
                        return inserted.error();
                    ids.push_back(inserted->id);
                    start += 10;
                }
            }
            return {};
        });
        return ids;
    }

    std::map<std::string, std::optional<std::int64_t>> projectsByTitle()
    {
        std::map<std::string, std::optional<std::int64_t>> result;
        auto all = AppActivity::fetchInRange(*db, kit::Date::distantPast(), kit::Date::distantFuture());
        EXPECT_TRUE(all.ok());
        for (auto const& activity : *all)
            result[*activity.windowTitle] = activity.projectID;
        return result;
    }

    // Reapplies the rules in one mutation; `inspect` sees the rule set afterwards, in it.
    RuleSet::ReapplyResult reapply(std::optional<std::set<std::int64_t>> only = std::nullopt,
        std::function<void(RuleSet const&)> const& inspect = {})
    {
        RuleSet::ReapplyResult result;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto rules = RuleSet::load(m);
            if (!rules)
                return rules.error();
            auto applied = rules->reapply(m, only);
            if (!applied)
                return applied.error();
            result = *applied;
            if (inspect)
                inspect(*rules);
            return {};
        });
        return result;
    }

    static Predicate titleContains(std::string text) { return Predicate::compare(Field::windowTitle, Operator::contains, std::move(text)); }
};

TEST_F(RuleSetTest, TheFirstMatchingRuleInOrderWinsAndTeamRulesComeFirst)
{
    auto general = project("General", titleContains("report"));
    auto specific = project("Specific", titleContains("quarterly report"));
    std::int64_t membership = 0;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        auto team = m.insertTeam("Acme");
        if (!team)
            return team.error();
        auto member = m.insertTeamMembership(*team, "member");
        if (!member)
            return member.error();
        membership = *member;
        return {};
    });
    auto team = project("Team", titleContains("acme"), membership);
    auto archived = project("Archived", titleContains("lunch"));
    mutateOrFail([&](DatabaseMutator& m) { return m.setProjectArchived(archived, true); });
    activities({ "Quarterly report", "Weekly report", "Acme report", "Lunch", "Other" });

    // "Specific" was made last, so it sits above "General" in the rule order.
    auto result = reapply();
    EXPECT_EQ(result.examined, 5u);
    EXPECT_EQ(result.changed, 3u);
    auto projects = projectsByTitle();
    EXPECT_EQ(projects["Quarterly report"], specific);
    EXPECT_EQ(projects["Weekly report"], general);
    EXPECT_EQ(projects["Acme report"], team) << "a team's rules are tried before the private ones";
    EXPECT_EQ(projects["Lunch"], std::nullopt) << "an archived project's rule is not tried";
    EXPECT_EQ(projects["Other"], std::nullopt);

    mutateOrFail([&](DatabaseMutator& m) { return m.moveProjectsToRuleListPosition({ general }, 9, std::nullopt); });
    EXPECT_EQ(reapply().changed, 1u) << "only the activity whose project changes is written";
    EXPECT_EQ(projectsByTitle()["Quarterly report"], general);
}

TEST_F(RuleSetTest, AReapplyOfGivenProjectsTouchesOnlyTheirs)
{
    auto mail = project("Mail", titleContains("inbox"));
    auto web = project("Web", titleContains("news"));
    auto manual = project("Manual", std::nullopt);
    activities({ "Inbox", "News" });
    activities({ "Kept by hand" }, 1, manual);

    EXPECT_EQ(reapply(std::set<std::int64_t> { web }).changed, 1u);
    auto projects = projectsByTitle();
    EXPECT_EQ(projects["News"], web);
    EXPECT_EQ(projects["Inbox"], std::nullopt) << "Mail's rule was not reapplied";
    EXPECT_EQ(projects["Kept by hand"], manual) << "an activity no rule matches keeps its project";
    EXPECT_EQ(reapply().changed, 1u);
    EXPECT_EQ(projectsByTitle()["Inbox"], mail);
}

TEST_F(RuleSetTest, EachDistinctTitleIsEvaluatedOnce)
{
    project("Numbers", Predicate::compare(Field::windowTitle, Operator::matches, "Ticket [0-9]+"));
    project("Other", Predicate::compare(Field::windowTitle, Operator::matches, ".*draft.*"));
    activities({ "Ticket 12", "Ticket 13", "A draft", "Nothing" }, 50);

    std::size_t evaluations = 0;
    auto result = reapply(std::nullopt, [&](RuleSet const& rules) {
        evaluations = rules.regexEvaluations();
        EXPECT_EQ(rules.distinctActivitiesEvaluated(), 4u);
    });
    EXPECT_EQ(result.examined, 200u);
    EXPECT_EQ(result.changed, 150u);
    // Two rules over four titles: at most eight runs of a pattern, however many activities.
    EXPECT_LE(evaluations, 8u);
    EXPECT_GE(evaluations, 4u);
}

TEST_F(RuleSetTest, ManyDistinctActivitiesSharedAmongThreadsGetWhatOneActivityAtATimeGets)
{
    project("Tickets", Predicate::compare(Field::windowTitle, Operator::matches, "Ticket [0-9]*7[0-9]*"));
    project("Drafts", titleContains("draft"));
    project("Both", Predicate::compare(Field::windowTitle, Operator::matches, ".*(draft|Ticket 1).*"));
    std::vector<std::string> titles;
    for (int i = 0; i < 9000; ++i)
        titles.push_back(i % 3 == 0 ? "Ticket " + std::to_string(i) : i % 3 == 1 ? "A draft " + std::to_string(i) : "Page " + std::to_string(i));
    activities(titles, 2);

    std::size_t evaluations = 0;
    auto result = reapply(std::nullopt, [&](RuleSet const& rules) {
        EXPECT_EQ(rules.distinctActivitiesEvaluated(), 9000u);
        evaluations = rules.regexEvaluations();
    });
    EXPECT_EQ(result.examined, 18000u);
    // Each title meets the first pattern once, and the third at most once.
    EXPECT_GE(evaluations, 9000u);
    EXPECT_LE(evaluations, 2 * 9000u + 1000u);

    auto application = makeApplication("com.apple.Safari");
    auto rules = RuleSet::load(*db);
    ASSERT_TRUE(rules.ok());
    auto stored = projectsByTitle();
    ASSERT_EQ(stored.size(), titles.size());
    std::size_t assigned = 0;
    for (auto const& title : titles) {
        auto expected = rules->projectFor(application, ActivityTexts { .windowTitle = title });
        ASSERT_EQ(stored[title], expected) << title;
        assigned += expected ? 1 : 0;
    }
    // Drafts, tickets with a 7 and tickets from 1 on; pages match nothing.
    EXPECT_EQ(assigned, 4336u);
}

TEST_F(RuleSetTest, RememberedAnswersStayWithTheirFieldApplicationAndReapply)
{
    // Texts repeat across fields and applications, and a missing text stands beside an empty one:
    // an answer remembered for one must not be given to another, nor outlive its reapply.
    auto safari = makeApplication();
    std::int64_t mail = 0;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        auto application = m.findOrInsertApplication({ .bundleIdentifier = "com.apple.mail", .title = "Mail" });
        if (!application)
            return application.error();
        mail = application->id;
        return {};
    });
    // Made last, tried first: the address rules come before the others.
    auto notDesign = project("Not design", Predicate::allOf({ Predicate::compare(Field::windowTitle, Operator::equals, "z"),
        Predicate::negation(Predicate::compare(Field::pathComponents, Operator::equals, "design")) }));
    auto mailTitles = project("Mail titles", Predicate::allOf({ Predicate::compare(Field::application, Operator::equals, "Mail"),
        Predicate::compare(Field::windowTitle, Operator::matches, "x|y") }));
    auto emptyURL = project("Empty address", Predicate::compare(Field::url, Operator::equals, ""));
    auto byURL = project("By address", Predicate::compare(Field::url, Operator::equals, "x"));

    struct Case {
        std::int64_t application;
        std::string title;
        std::optional<std::string> url;
        std::vector<std::string> components;
        std::optional<std::int64_t> expected;
    };
    std::vector<Case> cases {
        { safari, "x", std::nullopt, {}, std::nullopt },
        { safari, "y", "x", {}, byURL },
        { safari, "y", "", {}, emptyURL },
        { mail, "x", std::nullopt, {}, mailTitles },
        { mail, "y", "x", {}, byURL },
        { safari, "z", std::nullopt, { "design" }, std::nullopt },
        { safari, "z", std::nullopt, { "a", "b" }, notDesign },
        { safari, "z", "design", {}, notDesign },
        { safari, "design", "z", { "x" }, std::nullopt },
    };
    std::vector<std::int64_t> ids;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        double start = 1000;
        for (auto const& c : cases) {
            auto inserted = m.insertAppActivity({ .start = kit::Date(start), .end = kit::Date(start + 10), .applicationID = c.application,
                .windowTitle = c.title, .url = c.url, .pathComponents = c.components });
            if (!inserted)
                return inserted.error();
            ids.push_back(inserted->id);
            start += 10;
        }
        return {};
    });
    auto other = sqltest::OtherConnection::open(db->path());
    ASSERT_TRUE(other.ok());

    auto rules = RuleSet::load(*db);
    ASSERT_TRUE(rules.ok());
    auto reapplyKept = [&] {
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto applied = rules->reapply(m);
            return applied ? kit::Status {} : kit::Status(applied.error());
        });
    };
    auto projectOf = [&](std::int64_t id) {
        auto stored = other->queryInteger("SELECT project_id FROM app_activities WHERE id = ?1", { id });
        EXPECT_TRUE(stored.ok());
        return stored.ok() ? *stored : std::nullopt;
    };
    reapplyKept();
    for (std::size_t index = 0; index < cases.size(); ++index)
        EXPECT_EQ(projectOf(ids[index]), cases[index].expected) << "case " << index;

    // The same rule set again, with the addresses swapped: the texts are numbered afresh.
    ASSERT_TRUE(other->execute("UPDATE app_activities SET url = ?1 WHERE id = ?2", { "", ids[1] }).ok());
    ASSERT_TRUE(other->execute("UPDATE app_activities SET url = ?1 WHERE id = ?2", { "x", ids[2] }).ok());
    reapplyKept();
    EXPECT_EQ(projectOf(ids[1]), emptyURL);
    EXPECT_EQ(projectOf(ids[2]), byURL);
}

TEST_F(RuleSetTest, AFieldNoRuleComparesSplitsNoEvaluationAndAFieldOneComparesStillDecides)
{
    auto application = makeApplication();
    std::vector<std::int64_t> ids;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        double start = 1000;
        for (auto const* path : { "/a/plan", "/b/plan", "/work/plan", "/work/other" }) {
            auto inserted = m.insertAppActivity({ .start = kit::Date(start), .end = kit::Date(start + 10), .applicationID = application,
                .windowTitle = std::string(path).ends_with("plan") ? "Plan" : "Other", .documentPath = std::string(path) });
            if (!inserted)
                return inserted.error();
            ids.push_back(inserted->id);
            start += 10;
        }
        return {};
    });
    auto projectsAndEvaluations = [&] {
        std::vector<std::optional<std::int64_t>> projects;
        std::size_t distinct = 0;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto rules = RuleSet::load(m);
            if (!rules)
                return rules.error();
            if (auto applied = rules->reapply(m); !applied)
                return applied.error();
            distinct = rules->distinctActivitiesEvaluated();
            return {};
        });
        auto all = AppActivity::fetchInRange(*db, kit::Date::distantPast(), kit::Date::distantFuture());
        EXPECT_TRUE(all.ok());
        std::map<std::int64_t, std::optional<std::int64_t>> byID;
        for (auto const& activity : *all)
            byID[activity.id] = activity.projectID;
        for (auto id : ids)
            projects.push_back(byID[id]);
        return std::pair(projects, distinct);
    };

    // Only titles are compared: the paths make no activity of their own.
    auto plan = project("Plan", titleContains("plan"));
    auto [byTitle, titleEvaluations] = projectsAndEvaluations();
    EXPECT_EQ(titleEvaluations, 2u);
    EXPECT_EQ(byTitle, (std::vector<std::optional<std::int64_t>> { plan, plan, plan, std::nullopt }));

    // A rule on the path, tried first, splits them again.
    auto work = project("Work", Predicate::compare(Field::documentPath, Operator::beginsWith, "/work/"));
    auto [byPath, pathEvaluations] = projectsAndEvaluations();
    EXPECT_EQ(pathEvaluations, 4u);
    EXPECT_EQ(byPath, (std::vector<std::optional<std::int64_t>> { plan, plan, work, work }));
}

TEST_F(RuleSetTest, AReapplyIsUndoneAndRedoneAsOneStep)
{
    auto byHand = project("By hand", std::nullopt);
    auto tickets = project("Tickets", titleContains("ticket"));
    auto drafts = project("Drafts", titleContains("draft"));
    activities({ "Ticket 1", "Ticket 2", "A draft", "Nothing" }, 2);
    activities({ "Old ticket" }, 1, byHand);
    auto before = projectsByTitle();
    // Recorded from here on.
    kit::RunLoop::main().bindToCurrentThread();
    auto undo = db->undoManager();

    auto applied = reapply();
    EXPECT_EQ(applied.changed, 7u);
    auto after = projectsByTitle();
    EXPECT_EQ(after["Ticket 2"], tickets);
    EXPECT_EQ(after["A draft"], drafts);
    EXPECT_EQ(after["Old ticket"], tickets);
    EXPECT_EQ(after["Nothing"], std::nullopt);
    ASSERT_EQ(undo->undoCount(), 1u);
    undo->undo();
    EXPECT_EQ(projectsByTitle(), before);
    undo->redo();
    EXPECT_EQ(projectsByTitle(), after);
}

// More changed rows than one statement writes: every batch, the last partial one included, is
// written and undone.
TEST_F(RuleSetTest, AReapplyOfManyRowsSetsAndUndoesEachOne)
{
    auto tickets = project("Tickets", titleContains("ticket"));
    auto drafts = project("Drafts", titleContains("draft"));
    auto ids = activities({ "Ticket", "A draft", "Nothing" }, 450);
    kit::RunLoop::main().bindToCurrentThread();
    auto undo = db->undoManager();
    auto projectsByID = [&] {
        std::map<std::int64_t, std::optional<std::int64_t>> result;
        auto all = AppActivity::fetchInRange(*db, kit::Date::distantPast(), kit::Date::distantFuture());
        EXPECT_TRUE(all.ok());
        for (auto const& activity : *all)
            result[activity.id] = activity.projectID;
        return result;
    };

    EXPECT_EQ(reapply().changed, 900u);
    auto after = projectsByID();
    ASSERT_EQ(after.size(), ids.size());
    for (std::size_t index = 0; index < ids.size(); ++index) {
        std::optional<std::int64_t> expected = index % 3 == 0 ? std::optional(tickets) : index % 3 == 1 ? std::optional(drafts) : std::nullopt;
        EXPECT_EQ(after[ids[index]], expected) << "activity " << index;
    }
    undo->undo();
    for (auto const& [id, projectID] : projectsByID())
        EXPECT_EQ(projectID, std::nullopt) << "activity " << id;
    undo->redo();
    EXPECT_EQ(projectsByID(), after);
}

TEST_F(RuleSetTest, AStoredRuleThatDoesNotParseMatchesNothingAndIsReported)
{
    auto broken = project("Broken", std::nullopt);
    auto fine = project("Fine", titleContains("mail"));
    ASSERT_TRUE(sqltest::OtherConnection::open(db->path())->execute(
        "UPDATE projects SET predicate = 'windowTitle CONTAINS' WHERE id = ?1", { broken }).ok());
    activities({ "Mail" });
    auto rules = RuleSet::load(*db);
    ASSERT_TRUE(rules.ok());
    ASSERT_EQ(rules->problems().size(), 1u);
    EXPECT_EQ(rules->problems()[0].projectID, broken);
    EXPECT_EQ(reapply().changed, 1u);
    EXPECT_EQ(projectsByTitle()["Mail"], fine);
}

TEST_F(RuleSetTest, RangeQueriesBoundTheStartByTheLongestActivityAndUseTheSpanIndex)
{
    auto application = makeApplication();
    // One long activity far back that reaches into the range, and short ones on both sides.
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        for (auto [start, end] : std::vector<std::pair<double, double>> { { 0, 5000 }, { 4000, 4010 }, { 6000, 6010 }, { 100, 200 } }) {
            if (auto inserted = m.insertAppActivity({ .start = kit::Date(start), .end = kit::Date(end), .applicationID = application }); !inserted)
                return inserted.error();
        }
        return {};
    });
    auto found = AppActivity::fetchInRange(*db, kit::Date(4500), kit::Date(6005));
    ASSERT_TRUE(found.ok());
    std::vector<double> starts;
    for (auto const& activity : *found)
        starts.push_back(activity.start.timeIntervalSince1970());
    EXPECT_EQ(starts, (std::vector<double> { 0, 6000 }));

    std::string plan;
    auto status = db->read([&](SQLiteConnection& connection) {
        return connection.query("EXPLAIN QUERY PLAN SELECT app_activities.id FROM " MOVIRA_APP_ACTIVITIES_IN_RANGE, { 0.0, 1.0 },
            [&](SQLiteRow const& row) { plan += row.text(3) + "\n"; });
    });
    ASSERT_TRUE(status.ok()) << status.error().message;
    EXPECT_NE(plan.find("USING COVERING INDEX app_activities_span (start_date>? AND start_date<?)"), std::string::npos) << plan;
}

}

namespace {

TEST_F(RuleSetTest, TotalsPerApplicationCountOnlyThePartInsideTheRange)
{
    auto safari = makeApplication("com.apple.Safari");
    auto mail = makeApplication("com.apple.mail");
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        struct Span {
            std::int64_t application;
            double start, end;
        };
        for (auto const& span : std::vector<Span> { { safari, 0, 1000 }, { mail, 950, 1100 }, { safari, 1100, 1150 }, { mail, 1500, 1600 } }) {
            auto inserted = m.insertAppActivity({ .start = kit::Date(span.start), .end = kit::Date(span.end), .applicationID = span.application });
            if (!inserted)
                return inserted.error();
        }
        return {};
    });
    auto totals = AppActivity::totalDurationsByApplication(*db, kit::Date(900), kit::Date(1120));
    ASSERT_TRUE(totals.ok()) << totals.error().message;
    EXPECT_EQ(*totals, (std::vector<std::pair<std::int64_t, double>> { { safari, 100 + 20 }, { mail, 150 } }));
}

}
