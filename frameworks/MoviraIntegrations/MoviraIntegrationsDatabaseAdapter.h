#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frameworks/MoviraIntegrations/IntegrationRecord.h"
#include "kit/foundation/Result.h"

class PotentiallyMutableDatabase;

// The integrations framework's view of the integrations stored in the activity database (its
// `integrations` table): the updater and the sample data read and change them through here.
// Removing one marks it deleted (the database keeps it for undo). Each change is a mutation of
// its own, so the two programs never lose each other's changes. Safe to use from any thread.
class MoviraIntegrationsDatabaseAdapter {
public:
    explicit MoviraIntegrationsDatabaseAdapter(std::shared_ptr<PotentiallyMutableDatabase> db);

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }

    // The integrations that are not deleted, by identifier.
    kit::Result<std::vector<IntegrationRecord>> integrations() const;
    // Stores a new integration (its identifier is assigned) and gives it back.
    kit::Result<IntegrationRecord> addIntegration(IntegrationRecord record);
    kit::Status removeIntegration(std::int64_t identifier);
    // Notes the outcome of an update; an integration removed meanwhile is left removed.
    kit::Status recordUpdate(std::int64_t identifier, kit::Date date, std::string outcome);

private:
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
};
