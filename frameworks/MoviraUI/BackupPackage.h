#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

class PotentiallyMutableDatabase;

// A backup of the activity database, as a package: a folder whose name ends in
// ".movirasbackup". The tracker makes one automatically at each start; the main program
// imports one that the user opens. Layout, format version 1:
//
//   Automatic Backup 2026-12-21 09-04-30.movirasbackup/
//     Info.json       {"formatVersion": 1, "createdAt": "2026-12-21T09:04:30.000Z",
//                      "createdBy": "info.quenfold.MoviraHelper", "schemaVersion": 1,
//                      "database": "Movira.sqlite", "automatic": true}
//     Movira.sqlite   the whole database at one moment: a self-contained SQLite file in
//                     rollback-journal mode (no -wal or -shm beside it), of the schema version
//                     that Info.json names (docs/database.md)
//
// A reader takes the database file that "database" names, which is a plain file name inside
// the package, never a path. A package is written under a name ending in ".partial" and
// renamed once complete, so a package with the extension is always whole.
class BackupPackage {
public:
    static constexpr auto kExtension = ".movirasbackup";
    static constexpr auto kPartialSuffix = ".partial";
    static constexpr auto kInfoFileName = "Info.json";
    static constexpr auto kDatabaseFileName = "Movira.sqlite";
    static constexpr int kFormatVersion = 1;
    static constexpr auto kAutomaticNamePrefix = "Automatic Backup ";

    struct Info {
        int formatVersion = kFormatVersion;
        kit::Date createdAt {};
        std::string createdBy {};
        int schemaVersion = 0;
        std::string databaseFileName = kDatabaseFileName;
        bool isAutomatic = false;
    };

    // Copies the database (PotentiallyMutableDatabase::backUp: one consistent state even while
    // the programs write) into a new automatic package in `folder` (created when missing).
    // Gives the package's path; a failed backup leaves no package behind.
    static kit::Result<std::filesystem::path> createAutomatic(PotentiallyMutableDatabase const& db,
        std::filesystem::path const& folder, std::string const& createdBy);

    // Reads and checks a package's Info.json: a known format version and a database file
    // that lies in the package.
    static kit::Result<Info> readInfo(std::filesystem::path const& package);
    // The package's database file, after readInfo's checks.
    static kit::Result<std::filesystem::path> databasePath(std::filesystem::path const& package);

    // Removes the automatic packages in `folder` beyond the `keep` newest (by their creation
    // date), and packages left unfinished by an interrupted backup. Packages the user made or
    // that cannot be read are left alone. Gives what it removed.
    static std::vector<std::filesystem::path> removeOldAutomaticBackups(std::filesystem::path const& folder, std::size_t keep);
};
