#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraIntegrations/IntegrationRecord.h"
#include "kit/foundation/Result.h"

class PotentiallyMutableDatabase;

// Where the integrations keep their state, beside the activity database they belong to. The
// database has no integration tables yet, so the records live in "Integrations.json" in the
// database's folder:
//   {"formatVersion": 1, "nextIdentifier": 3, "integrations": [{"identifier": 1,
//    "descriptorIdentifier": "com.apple.CallHistory", "displayTitle": "Call History",
//    "version": 1, "isSample": false, "lastUpdateDate": 1797843600.0,
//    "lastUpdateOutcome": "unavailable"}, ...]}
// Every change reads the file, changes it and replaces it atomically under a lock, so the two
// programs never lose each other's changes. A damaged file is set aside whole beside it, logged,
// and a new list started; a file that cannot be read, or is of a newer format, is an error and
// never taken for an empty list. Safe to use from any thread.
class MoviraIntegrationsDatabaseAdapter {
public:
    static constexpr auto kFileName = "Integrations.json";
    static constexpr int kFormatVersion = 1;

    explicit MoviraIntegrationsDatabaseAdapter(std::shared_ptr<PotentiallyMutableDatabase> db);
    // An adapter over the integrations beside the database file at `databasePath`.
    explicit MoviraIntegrationsDatabaseAdapter(std::filesystem::path const& databasePath);

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }
    std::filesystem::path const& filePath() const { return m_filePath; }

    kit::Result<std::vector<IntegrationRecord>> integrations() const;
    // Stores a new integration (its identifier is assigned) and gives it back.
    kit::Result<IntegrationRecord> addIntegration(IntegrationRecord record);
    kit::Status removeIntegration(std::int64_t identifier);
    // Notes the outcome of an update; an integration removed meanwhile is left removed.
    kit::Status recordUpdate(std::int64_t identifier, kit::Date date, std::string outcome);

private:
    struct Document {
        std::int64_t nextIdentifier = 1;
        std::vector<IntegrationRecord> integrations;
    };
    kit::Result<Document> read() const;
    enum class LockState { Held, NotHeld };
    // read(), except that a damaged file is set aside (under the file lock) and gives an empty
    // document.
    kit::Result<Document> readSettingDamageAside(LockState lockState) const;
    kit::Status change(std::function<kit::Status(Document&)> const& edit);

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::filesystem::path m_filePath;
};
