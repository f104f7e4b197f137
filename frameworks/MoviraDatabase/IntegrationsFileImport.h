#pragma once

#include <filesystem>

#include "frameworks/MoviraDatabase/DatabaseSchema.h"

class SQLiteConnection;

// Takes the integrations that earlier versions kept in "Integrations.json" beside the database
// into the integrations table, once, inside the migration that creates the table. The file is
// renamed aside only after that transaction has committed, so a failed upgrade leaves it to the
// next try. A file that cannot be read, is half written or of a newer format is left where it
// is and reported; the database opens all the same, with nothing taken from it.
class IntegrationsFileImport {
public:
    static constexpr auto kFileName = "Integrations.json";
    static constexpr int kFormatVersion = 1;
    // Appended to the file's name once its integrations are in the database.
    static constexpr auto kImportedSuffix = ".imported";

    static std::filesystem::path filePath(std::filesystem::path const& databasePath);
    static kit::Status run(SQLiteConnection& connection, DatabaseSchema::AfterCommit& afterCommit);
};
