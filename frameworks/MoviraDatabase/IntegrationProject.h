#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/Identifier.h"
#include "frameworks/MoviraDatabase/Integration.h"
#include "kit/foundation/Result.h"

class DatabaseMutator;
class DatabaseReader;

// One list of an integration's source (a reminders list, a call history's account) that the
// integration brings into Movira; the user may hide one. Deleted with its integration.
struct IntegrationProject {
    Identifier<IntegrationProject> identifier {};
    Identifier<Integration> integrationID {};
    // The source's own identifier of the list.
    std::string externalIdentifier {};
    std::string title {};
    bool isHidden = false;
    std::int64_t order = 0;

    bool operator==(IntegrationProject const&) const = default;

    // The integration's projects in their order; none of a deleted integration.
    static kit::Result<std::vector<IntegrationProject>> fetch(DatabaseReader const& db, Identifier<Integration> forIntegrationWithID,
        bool skippingHidden);
    // Adds a project after the integration's others; a deleted or unknown integration fails.
    static kit::Result<IntegrationProject> insert(DatabaseMutator& mutator, Identifier<Integration> integrationID,
        std::string const& externalIdentifier, std::string const& title, bool isHidden = false);
};
