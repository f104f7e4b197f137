#include "frameworks/MoviraUI/TaskActivitySuggestionRanker.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;
using Ranker = TaskActivitySuggestionRanker;
using Provenance = TaskActivityDescriptor::ProvenanceMetadata;

namespace {

constexpr double kDay = 86400;
kit::Date const kNow(1797843600.0);

TaskActivity entry(std::int64_t projectID, double daysAgo, Provenance const& provenance, std::optional<std::string> title = {})
{
    TaskActivity value;
    value.projectID = projectID;
    value.start = kNow.addingTimeInterval(-daysAgo * kDay);
    value.end = value.start.addingTimeInterval(1800);
    value.title = std::move(title);
    value.provenance = provenance.provenance();
    return value;
}

Provenance call(std::optional<std::string> app, std::optional<std::string> service, std::optional<std::string> title)
{
    return { TaskActivity::SuggestionSource::detectedCall, std::move(app), std::move(service), std::move(title), std::nullopt };
}

std::optional<std::int64_t> best(std::vector<Ranker::ProjectScore> const& ranked)
{
    if (ranked.empty() || ranked.front().score < Ranker::kMinimumScore)
        return std::nullopt;
    return ranked.front().projectID;
}

TEST(TaskActivitySuggestionRankerTest, RanksProjectsByTheEvidenceOfEarlierEntries)
{
    Provenance const weekly = call("zoom.us", "Zoom", "Weekly");
    struct Case {
        char const* name;
        std::vector<TaskActivity> entries;
        Provenance wanted;
        std::set<std::int64_t> eligible;
        std::optional<std::int64_t> expected;
    };
    Case const cases[] = {
        { "the same meeting beats the same service",
            { entry(1, 1, call("zoom.us", "Zoom", "Standup")), entry(1, 2, call("zoom.us", "Zoom", "Standup")),
                entry(2, 3, weekly) },
            weekly, { 1, 2 }, 2 },
        { "meeting titles compare without case and extra blanks",
            { entry(3, 1, call("zoom.us", "Zoom", "  weekly ")) }, weekly, { 3 }, 3 },
        { "a typed title that names the meeting counts", { entry(4, 1, {}, "Prep for Weekly") }, weekly, { 4 }, 4 },
        { "one recent call of the same service is enough", { entry(5, 0.5, call("zoom.us", "Zoom", {})) },
            call("zoom.us", "Zoom", "Other"), { 5 }, 5 },
        { "the same service long ago is too weak", { entry(5, 60, call("zoom.us", "Zoom", {})) },
            call("zoom.us", "Zoom", "Other"), { 5 }, std::nullopt },
        { "the same application alone is too weak", { entry(6, 0, call("zoom.us", {}, {})) },
            call("zoom.us", "Zoom", "Other"), { 6 }, std::nullopt },
        { "recent evidence outweighs older evidence of the same kind",
            { entry(7, 40, weekly), entry(8, 2, weekly) }, weekly, { 7, 8 }, 8 },
        { "entries beyond the look-back window do not count", { entry(9, 120, weekly) }, weekly, { 9 }, std::nullopt },
        { "entries after the reference date do not count", { entry(9, -1, weekly) }, weekly, { 9 }, std::nullopt },
        { "projects that are not eligible are skipped", { entry(10, 1, weekly), entry(11, 5, weekly) }, weekly, { 11 }, 11 },
        { "entries without a project are skipped", { [&] { auto e = entry(0, 1, weekly); e.projectID.reset(); return e; }() },
            weekly, { 0 }, std::nullopt },
        { "deleted entries are skipped",
            { [&] { auto e = entry(12, 1, weekly); e.deletedDate = kNow; return e; }() }, weekly, { 12 }, std::nullopt },
        { "a calendar title matches calendar entries",
            { entry(13, 3, Provenance(TaskActivity::SuggestionSource::calendarEvent, {}, {}, {}, "Board meeting")) },
            Provenance(TaskActivity::SuggestionSource::calendarEvent, {}, {}, {}, "Board Meeting"), { 13 }, 13 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(best(Ranker::rankProjects(c.entries, c.wanted, Ranker::TaskDuration::at(kNow), c.eligible)), c.expected);
    }
}

TEST(TaskActivitySuggestionRankerTest, EqualScoresGiveTheSameOrderEveryTime)
{
    Provenance const weekly = call("zoom.us", "Zoom", "Weekly");
    // Two projects with the same evidence at the same moment: the smaller id comes first,
    // whichever order the entries come in.
    for (bool reversed : { false, true }) {
        SCOPED_TRACE(reversed ? "reversed" : "in order");
        std::vector<TaskActivity> entries { entry(21, 3, weekly), entry(20, 3, weekly) };
        if (reversed)
            std::swap(entries[0], entries[1]);
        auto ranked = Ranker::rankProjects(entries, weekly, Ranker::TaskDuration::at(kNow), { 20, 21 });
        ASSERT_EQ(ranked.size(), 2u);
        EXPECT_EQ(ranked[0].projectID, 20);
        EXPECT_EQ(ranked[0].score, ranked[1].score);
    }
}

TEST(TaskActivitySuggestionRankerTest, TheDurationCasesKeepTheirIndexAndReferenceDate)
{
    auto at = Ranker::TaskDuration::at(kNow);
    auto range = Ranker::TaskDuration::range(kNow.addingTimeInterval(-60), kNow.addingTimeInterval(60));
    EXPECT_EQ(range.caseIndex(), 0);
    EXPECT_EQ(at.caseIndex(), 1);
    EXPECT_EQ(at.referenceDate(), kNow);
    EXPECT_EQ(range.referenceDate(), kNow.addingTimeInterval(60));
}

class TaskActivitySuggestionRankerDatabaseTest : public DatabaseTest {
protected:
    std::int64_t project(std::string title, bool archived = false)
    {
        return insertProject(title, std::nullopt, archived);
    }
    void store(TaskActivity const& value)
    {
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertTaskActivity(value);
            return inserted ? kit::Status() : kit::Status(inserted.error());
        });
        EXPECT_TRUE(status.ok());
    }
};

TEST_F(TaskActivitySuggestionRankerDatabaseTest, SuggestsTheStoredProjectOfTheSameMeeting)
{
    auto client = project("Client A");
    auto archived = project("Old client", true);
    Provenance const weekly = call("zoom.us", "Zoom", "Weekly");
    auto now = kit::Date::now();
    auto recent = entry(archived, 0, weekly);
    recent.start = now.addingTimeInterval(-kDay);
    recent.end = recent.start.addingTimeInterval(600);
    store(recent);
    auto older = entry(client, 0, weekly);
    older.start = now.addingTimeInterval(-5 * kDay);
    older.end = older.start.addingTimeInterval(600);
    store(older);

    auto suggested = Ranker::suggestProjectBasedOnProvenanceMetadata(*db, Ranker::TaskDuration::at(now), weekly);
    ASSERT_TRUE(suggested.ok()) << suggested.error().message;
    ASSERT_TRUE(suggested->has_value());
    ASSERT_TRUE((*suggested)->backingEntity.has_value());
    EXPECT_EQ((*suggested)->backingEntity->id, client) << "archived projects are never suggested";

    auto nothing = Ranker::suggestProjectBasedOnProvenanceMetadata(*db, Ranker::TaskDuration::at(now), Provenance());
    ASSERT_TRUE(nothing.ok());
    EXPECT_FALSE(nothing->has_value()) << "no provenance, no evidence";
}

}
