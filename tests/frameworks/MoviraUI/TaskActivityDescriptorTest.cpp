#include "frameworks/MoviraUI/TaskActivityDescriptor.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;
using IncludeDeleted = TaskActivity::IncludeDeleted;

namespace {

class TaskActivityDescriptorTest : public DatabaseTest {
protected:
    kit::Result<TaskActivity> create(TaskActivityDescriptor const& descriptor, bool preventTooShort)
    {
        std::optional<kit::Result<TaskActivity>> result;
        (void)db->mutate([&](DatabaseMutator& m) -> kit::Status {
            result = descriptor.createTaskActivity(m, preventTooShort);
            return *result ? kit::Status() : kit::Status(result->error());
        });
        return *result;
    }
    kit::Result<TaskActivity> update(TaskActivityDescriptor const& descriptor, TaskActivity const& entry, bool ignoreEnd)
    {
        std::optional<kit::Result<TaskActivity>> result;
        (void)db->mutate([&](DatabaseMutator& m) -> kit::Status {
            result = descriptor.updateExistingTaskActivity(m, entry, ignoreEnd);
            return *result ? kit::Status() : kit::Status(result->error());
        });
        return *result;
    }
    std::int64_t project(std::string title)
    {
        std::int64_t id = 0;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertProject({ .title = title });
            if (!inserted)
                return inserted.error();
            id = inserted->id;
            return {};
        });
        EXPECT_TRUE(status.ok());
        return id;
    }
    std::vector<TaskActivity> entries()
    {
        auto fetched = TaskActivity::fetchInRange(*db, kit::Date::distantPast(), kit::Date::distantFuture(), IncludeDeleted::Yes);
        EXPECT_TRUE(fetched.ok());
        return fetched.ok() ? *fetched : std::vector<TaskActivity> {};
    }
    TaskActivityDescriptor descriptor(double from, double to, std::string title = "Weekly")
    {
        TaskActivityDescriptor value;
        value.start = at(from);
        value.end = at(to);
        value.title = std::move(title);
        return value;
    }
};

TEST_F(TaskActivityDescriptorTest, ACreatedEntryKeepsItsValuesAndProvenance)
{
    auto projectID = project("Client A");
    auto value = descriptor(0, 2712);
    value.notes = "Agenda";
    value.projectID = projectID;
    value.provenanceMetadata = TaskActivityDescriptor::ProvenanceMetadata(TaskActivity::SuggestionSource::detectedCall,
        "zoom.us", "Zoom", "Weekly", std::nullopt);

    auto created = create(value, true);
    ASSERT_TRUE(created.ok()) << created.error().message;
    auto stored = TaskActivity::fetch(*db, created->id, IncludeDeleted::No);
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ((*stored)->start, at(0));
    EXPECT_EQ((*stored)->end, at(2712));
    EXPECT_EQ((*stored)->notes, "Agenda");
    EXPECT_EQ((*stored)->projectID, projectID);
    EXPECT_EQ((*stored)->provenance.suggestionSource, TaskActivity::SuggestionSource::detectedCall);
    EXPECT_EQ((*stored)->provenance.meetingService, "Zoom");
    EXPECT_EQ(TaskActivityDescriptor::fromTaskActivity(**stored), value);
}

TEST_F(TaskActivityDescriptorTest, TooShortEntriesAreLengthenedOnlyWhenAsked)
{
    struct Case {
        char const* name;
        double length;
        bool prevent;
        double expected;
    };
    Case const cases[] = {
        { "short and prevented", 20, true, TaskActivityDescriptor::kMinimumDuration },
        { "short and allowed", 20, false, 20 },
        { "exactly the minimum", 60, true, 60 },
        { "long enough", 600, true, 600 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto created = create(descriptor(0, c.length), c.prevent);
        ASSERT_TRUE(created.ok()) << created.error().message;
        EXPECT_EQ(created->duration(), c.expected);
    }
}

TEST_F(TaskActivityDescriptorTest, EntriesThatCannotBeStoredAreRefusedAndNothingIsWritten)
{
    auto missingProject = descriptor(0, 600);
    missingProject.projectID = 4242;
    auto noEnd = descriptor(0, 600);
    noEnd.end.reset();
    struct Case {
        char const* name;
        TaskActivityDescriptor value;
    };
    Case const cases[] = {
        { "ends before it starts", descriptor(600, 0) },
        { "a project that does not exist", missingProject },
        { "no end", noEnd },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(create(c.value, true).ok());
    }
    EXPECT_TRUE(entries().empty());
}

TEST_F(TaskActivityDescriptorTest, AnUpdateGivesTheEntryTheNewValues)
{
    auto created = create(descriptor(0, 600, "Draft"), false);
    ASSERT_TRUE(created.ok());
    auto projectID = project("Client B");
    auto changed = descriptor(60, 1200, "Final");
    changed.projectID = projectID;

    auto updated = update(changed, *created, false);
    ASSERT_TRUE(updated.ok()) << updated.error().message;
    auto stored = entries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].start, at(60));
    EXPECT_EQ(stored[0].end, at(1200));
    EXPECT_EQ(stored[0].title, "Final");
    EXPECT_EQ(stored[0].projectID, projectID);
}

TEST_F(TaskActivityDescriptorTest, IgnoringTheEndKeepsARunningTimerWithoutLength)
{
    auto running = create(descriptor(0, 0, "Timer"), false);
    ASSERT_TRUE(running.ok());
    auto moved = descriptor(300, 9999, "Timer, renamed");

    auto updated = update(moved, *running, true);
    ASSERT_TRUE(updated.ok()) << updated.error().message;
    EXPECT_EQ(updated->start, at(300));
    EXPECT_EQ(updated->end, at(300)) << "the end follows the start while the timer runs";
    EXPECT_EQ(updated->title, "Timer, renamed");
}

TEST_F(TaskActivityDescriptorTest, UpdatingAnEntryThatWasDeletedFails)
{
    auto created = create(descriptor(0, 600), false);
    ASSERT_TRUE(created.ok());
    executeElsewhere("UPDATE time_entries SET deleted_date = 1 WHERE id = " + std::to_string(created->id));

    auto updated = update(descriptor(0, 900, "Changed"), *created, false);
    EXPECT_FALSE(updated.ok());
    auto stored = entries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].title, "Weekly");
}

}
