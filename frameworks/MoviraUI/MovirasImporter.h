#pragma once

#include <cstddef>
#include <filesystem>

#include "kit/foundation/Result.h"

class DatabaseMutator;

// Imports a backup package (BackupPackage) into the running mutation: the package's projects,
// filters, app activities and time entries are added with new ids, their parents, applications,
// devices and projects looked up anew. Rows the database already holds are skipped (a project
// of the same title in the same place, a filter of the same title and rule, an activity of the
// same start, end, application and window title, an entry of the same start, end and title),
// so importing a package again adds nothing. An older package's database is upgraded in a
// temporary copy first; the package is only read. Imports stay off the undo stack.
class MovirasImporter {
public:
    // What an import added, and what it found already present.
    struct Summary {
        std::size_t projectsAdded = 0;
        std::size_t filtersAdded = 0;
        std::size_t appActivitiesAdded = 0;
        std::size_t taskActivitiesAdded = 0;
        std::size_t rowsSkipped = 0;
    };

    // Fails, and fails the mutation so that nothing of the import stays, for a package that is
    // damaged, of another program, newer than this version, or otherwise unreadable, saying why.
    static kit::Result<Summary> importFromPackage(DatabaseMutator& mutator, std::filesystem::path const& package);
};
