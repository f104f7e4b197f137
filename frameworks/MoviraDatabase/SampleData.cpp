#include "frameworks/MoviraDatabase/SampleData.h"

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"

kit::Status SampleData::mark(DatabaseMutator& mutator, std::vector<std::int64_t> const& appActivityIDs,
    std::vector<std::int64_t> const& taskActivityIDs)
{
    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        auto marked = connection.execute("UPDATE app_activities SET is_sample = 1 WHERE id IN (SELECT value FROM json_each(?1))",
            { EntityRows::encodeIDList(appActivityIDs) });
        if (!marked)
            return marked;
        return connection.execute("UPDATE time_entries SET is_sample = 1 WHERE id IN (SELECT value FROM json_each(?1))",
            { EntityRows::encodeIDList(taskActivityIDs) });
    });
    if (!status)
        return mutator.fail(status.error());
    mutator.noteChanged(ChangedEntity::appActivities);
    mutator.noteChanged(ChangedEntity::taskActivities);
    return {};
}

kit::Result<bool> SampleData::isInUse(DatabaseReader const& db)
{
    bool inUse = false;
    auto status = db.read([&](SQLiteConnection& connection) -> kit::Status {
        // The user's own rows first: in a database in everyday use the first row read answers.
        auto own = connection.queryInteger("SELECT EXISTS (SELECT 1 FROM app_activities WHERE is_sample = 0)"
                                           " OR EXISTS (SELECT 1 FROM time_entries WHERE is_sample = 0 AND deleted_date IS NULL)");
        if (!own)
            return own.error();
        if (own->value_or(1) != 0)
            return {};
        auto samples = connection.queryInteger("SELECT EXISTS (SELECT 1 FROM app_activities WHERE is_sample = 1)"
                                               " OR EXISTS (SELECT 1 FROM time_entries WHERE is_sample = 1 AND deleted_date IS NULL)"
                                               " OR EXISTS (SELECT 1 FROM projects WHERE is_sample = 1)");
        if (!samples)
            return samples.error();
        inUse = samples->value_or(0) != 0;
        return {};
    });
    if (!status)
        return status.error();
    return inUse;
}
