#include "frameworks/MoviraDatabase/BatchDeletable.h"

#include <cmath>

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UndoManager.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;
using Kind = BatchDeletable::Kind;

namespace {

// Projects A and B with B's subproject B1, an entry and an activity in each of them, and two
// filters; the main program's undo stack.
class BatchDeletableTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kit::RunLoop::main().bindToCurrentThread();
        auto application = makeApplication();
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            m.disableUndo();
            a = m.insertProject({ .title = "A" })->id;
            b = m.insertProject({ .title = "B" })->id;
            b1 = m.insertProject({ .title = "B1", .parentID = b })->id;
            for (auto project : { a, b, b1 }) {
                entries.push_back(m.insertTaskActivity({ .start = kit::Date(0), .end = kit::Date(60), .projectID = project })->id);
                activities.push_back(m.insertAppActivity({ .start = kit::Date(0), .end = kit::Date(60), .applicationID = application, .projectID = project })->id);
            }
            filters.push_back(m.insertFilter({ .title = "Mail" })->id);
            filters.push_back(m.insertFilter({ .title = "Web" })->id);
            return {};
        });
        ASSERT_TRUE(status.ok()) << status.error().message;
        undo = db->undoManager();
    }

    std::string describe()
    {
        std::string text;
        auto status = db->read([&](SQLiteConnection& connection) -> kit::Status {
            return connection.query("SELECT 'project ' || title || ' in ' || ifnull(parent_id, '-') FROM projects"
                                    " UNION ALL SELECT 'filter ' || title FROM filters"
                                    " UNION ALL SELECT 'activity ' || id || ' -> ' || ifnull(project_id, '-') FROM app_activities"
                                    " UNION ALL SELECT 'entry ' || id || ' -> ' || ifnull(project_id, '-')"
                                    " || ifnull(' deleted at ' || CAST(deleted_date AS INTEGER), '') FROM time_entries"
                                    " ORDER BY 1",
                {}, [&](SQLiteRow const& row) { text += row.text(0) + "\n"; });
        });
        EXPECT_TRUE(status.ok());
        return text;
    }

    kit::Status deleteAll(std::vector<BatchDeletable> deletables)
    {
        return db->mutate([&](DatabaseMutator& m) { return BatchDeletable::Delete(deletables, kit::Date(500)).enforcePermissionsAndApply(m); });
    }

    std::shared_ptr<kit::UndoManager> undo;
    std::int64_t a = 0, b = 0, b1 = 0;
    std::vector<std::int64_t> entries, activities, filters;
};

}

TEST_F(BatchDeletableTest, OneMutationDeletesEveryKindAndCountsWhatIsAlreadyGoneAsDeleted)
{
    auto status = deleteAll({
        { Kind::project, b },
        // Goes with B, given after it.
        { Kind::project, b1 },
        { Kind::filter, filters[0] },
        { Kind::filter, filters[0] },
        { Kind::taskActivity, entries[0] },
        { Kind::appActivity, activities[0] },
        // No such rows.
        { Kind::filter, 999 },
        { Kind::appActivity, 999 },
    });
    ASSERT_TRUE(status.ok()) << status.error().message;
    // B's and B1's rows stay, unassigned; A's entry is marked deleted, its activity is gone.
    EXPECT_EQ(describe(),
        "activity 2 -> -\nactivity 3 -> -\nentry 1 -> 1 deleted at 500\nentry 2 -> -\nentry 3 -> -\n"
        "filter Web\nproject A in -\n");
    EXPECT_EQ(undo->undoCount(), 1u);
}

TEST_F(BatchDeletableTest, UndoBringsBackProjectsFiltersAndEntriesInOneStep)
{
    auto before = describe();
    ASSERT_TRUE(deleteAll({ { Kind::project, b }, { Kind::filter, filters[1] }, { Kind::taskActivity, entries[0] } }).ok());
    auto after = describe();
    ASSERT_NE(after, before);
    undo->undo();
    EXPECT_EQ(describe(), before);
    undo->redo();
    EXPECT_EQ(describe(), after);
}

TEST_F(BatchDeletableTest, AFailingStepDeletesNothing)
{
    auto before = describe();
    // Marking entries deleted needs a date; the projects before it in the batch stay too.
    auto status = db->mutate([&](DatabaseMutator& m) {
        return BatchDeletable::Delete({ { Kind::project, a }, { Kind::taskActivity, entries[1] } }, kit::Date(std::nan(""))).enforcePermissionsAndApply(m);
    });
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(describe(), before);
}
