#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/Integration.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "kit/foundation/Clock.h"

namespace {

IntegrationRecord recordOf(Integration const& integration)
{
    return { .identifier = integration.identifier.rawValue,
        .descriptorIdentifier = integration.descriptorIdentifier,
        .displayTitle = integration.name,
        .version = integration.version,
        .isSample = integration.isSample,
        .lastUpdateDate = integration.lastUpdateDate,
        .lastUpdateOutcome = integration.lastUpdateOutcome };
}

}

MoviraIntegrationsDatabaseAdapter::MoviraIntegrationsDatabaseAdapter(std::shared_ptr<PotentiallyMutableDatabase> db)
    : m_db(std::move(db))
{
    KIT_ASSERT(m_db, "the integrations need a database");
}

kit::Result<std::vector<IntegrationRecord>> MoviraIntegrationsDatabaseAdapter::integrations() const
{
    auto stored = Integration::fetchAll(*m_db);
    if (!stored)
        return stored.error();
    std::vector<IntegrationRecord> records;
    for (auto const& integration : *stored)
        records.push_back(recordOf(integration));
    return records;
}

kit::Result<IntegrationRecord> MoviraIntegrationsDatabaseAdapter::addIntegration(IntegrationRecord record)
{
    kit::Result<Integration> inserted = kit::Error("The integration was not stored.");
    auto status = m_db->mutate([&](DatabaseMutator& mutator) -> kit::Status {
        inserted = Integration::insert(mutator,
            { .descriptorIdentifier = record.descriptorIdentifier,
                .name = record.displayTitle,
                .version = record.version,
                .isSample = record.isSample,
                .lastUpdateDate = record.lastUpdateDate,
                .lastUpdateOutcome = record.lastUpdateOutcome });
        return inserted ? kit::Status() : kit::Status(inserted.error());
    });
    if (!status)
        return status.error();
    return recordOf(*inserted);
}

kit::Status MoviraIntegrationsDatabaseAdapter::removeIntegration(std::int64_t identifier)
{
    return m_db->mutate([&](DatabaseMutator& mutator) -> kit::Status {
        auto deletion = Integration::delete_(mutator, { identifier }, kit::Clock::current().now());
        if (!deletion)
            return deletion.error();
        if (!*deletion)
            return {};
        return (*deletion)->enforcePermissionsAndApply(mutator);
    });
}

kit::Status MoviraIntegrationsDatabaseAdapter::recordUpdate(std::int64_t identifier, kit::Date date, std::string outcome)
{
    return m_db->mutate([&](DatabaseMutator& mutator) { return Integration::recordUpdate(mutator, { identifier }, date, outcome); });
}
