#pragma once

#include <functional>

#include "kit/foundation/Result.h"

class SQLiteConnection;

// Something the typed queries of the entities can read from: the database itself, which reads
// the last committed state, or the mutator of a running mutation, which also sees that
// mutation's own changes.
class DatabaseReader {
public:
    virtual ~DatabaseReader() = default;

    // Runs `body` on a connection that sees one consistent state of the database for the whole
    // call; the body only reads.
    virtual kit::Status read(std::function<kit::Status(SQLiteConnection&)> const& body) const = 0;
};
