#include "frameworks/MoviraDatabase/TaskActivity.h"

#include <gtest/gtest.h>

#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;
using IncludeDeleted = TaskActivity::IncludeDeleted;

namespace {

constexpr double kNine = 1797843600.0;

TaskActivity entry(double start, double end, std::string title)
{
    TaskActivity value;
    value.start = kit::Date(start);
    value.end = kit::Date(end);
    value.title = std::move(title);
    return value;
}

}

class TaskActivityTest : public DatabaseTest {
protected:
    TaskActivity insert(TaskActivity value)
    {
        TaskActivity stored;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertTaskActivity(value);
            if (!inserted)
                return inserted.error();
            stored = *inserted;
            return {};
        });
        return stored;
    }
};

TEST_F(TaskActivityTest, ACallEntryKeepsItsProvenance)
{
    auto call = entry(kNine, kNine + 2712, "Zoom call: Weekly");
    call.notes = "Agenda";
    call.provenance.suggestionSource = TaskActivity::SuggestionSource::detectedCall;
    call.provenance.meetingApp = "zoom.us";
    call.provenance.meetingService = "Zoom";
    call.provenance.meetingTitle = "Weekly";
    auto stored = insert(call);

    auto fetched = TaskActivity::fetch(*db, stored.id, IncludeDeleted::No);
    ASSERT_TRUE(fetched.ok()) << fetched.error().message;
    ASSERT_TRUE(fetched->has_value());
    EXPECT_EQ(**fetched, stored);
    EXPECT_EQ((*fetched)->provenance.suggestionSource->known(), TaskActivity::SuggestionSource::detectedCall);
    EXPECT_EQ((*fetched)->cachedTitle(), "Zoom call: Weekly");
}

TEST_F(TaskActivityTest, ASuggestionSourceOfANewerProgramSurvivesUnchanged)
{
    auto value = entry(kNine, kNine + 60, "From the future");
    value.provenance.suggestionSource
        = ExtendableStringEnum<TaskActivity::SuggestionSource>::fromRawValue("screenTimeReview");
    auto stored = insert(value);

    auto fetched = TaskActivity::fetch(*db, stored.id, IncludeDeleted::No);
    ASSERT_TRUE(fetched.ok());
    ASSERT_TRUE(fetched->has_value());
    auto const& source = (*fetched)->provenance.suggestionSource;
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->rawValue(), "screenTimeReview");
    EXPECT_EQ(source->known(), std::nullopt);
}

TEST_F(TaskActivityTest, DeletedEntriesAreLeftOutUnlessAskedFor)
{
    auto kept = insert(entry(kNine, kNine + 600, "Kept"));
    auto gone = entry(kNine + 3600, kNine + 4200, "Gone");
    gone.deletedDate = kit::Date(kNine + 5000);
    auto deleted = insert(gone);

    auto latest = TaskActivity::fetchLatest(*db, IncludeDeleted::No);
    ASSERT_TRUE(latest.ok());
    ASSERT_TRUE(latest->has_value());
    EXPECT_EQ((*latest)->id, kept.id);
    auto latestOfAll = TaskActivity::fetchLatest(*db, IncludeDeleted::Yes);
    ASSERT_TRUE(latestOfAll.ok());
    ASSERT_TRUE(latestOfAll->has_value());
    EXPECT_EQ((*latestOfAll)->id, deleted.id);

    auto byID = TaskActivity::fetch(*db, deleted.id, IncludeDeleted::No);
    ASSERT_TRUE(byID.ok());
    EXPECT_FALSE(byID->has_value());

    auto range = TaskActivity::fetchInRange(*db, kit::Date(kNine), kit::Date(kNine + 7200), IncludeDeleted::No);
    ASSERT_TRUE(range.ok());
    ASSERT_EQ(range->size(), 1u);
    EXPECT_EQ((*range)[0].id, kept.id);
    auto wholeRange = TaskActivity::fetchInRange(*db, kit::Date(kNine), kit::Date(kNine + 7200), IncludeDeleted::Yes);
    ASSERT_TRUE(wholeRange.ok());
    EXPECT_EQ(wholeRange->size(), 2u);
}

TEST_F(TaskActivityTest, TheLatestEntryIsTheOneThatStartsLast)
{
    EXPECT_FALSE(TaskActivity::fetchLatest(*db, IncludeDeleted::No)->has_value());
    insert(entry(kNine + 7200, kNine + 7300, "Starts last, stored first"));
    insert(entry(kNine, kNine + 99999, "Ends last"));
    auto latest = TaskActivity::fetchLatest(*db, IncludeDeleted::No);
    ASSERT_TRUE(latest.ok());
    ASSERT_TRUE(latest->has_value());
    EXPECT_EQ((*latest)->title, "Starts last, stored first");
}
