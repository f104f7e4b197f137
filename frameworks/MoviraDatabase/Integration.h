#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "frameworks/MoviraDatabase/Identifier.h"
#include "frameworks/MoviraDatabase/IntegrationDescriptor.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

class DatabaseMutator;
class DatabaseReader;
class SQLiteConnection;

// A new integration: its kind as text (a kind of a later version is stored as it is), the name
// the user sees, and whether it was made as sample data.
struct NewIntegration {
    std::string descriptorIdentifier {};
    std::string name {};
    std::int64_t version = 1;
    bool isSample = false;
    // Where the integration was known before it lived in the database; none gives a new one.
    std::optional<std::int64_t> identifier {};
    std::optional<kit::Date> lastUpdateDate {};
    std::optional<std::string> lastUpdateOutcome {};
};

// One integration the user set up, as stored in the `integrations` table. Deleting one only
// marks it (and its projects) deleted, so that undo can bring it back whole; a deleted
// integration is no longer listed.
struct Integration {
    static constexpr auto kDidChangePropertiesNotification = "Integration.DidChangePropertiesNotification";

    Identifier<Integration> identifier {};
    // The raw value of its kind (IntegrationDescriptor).
    std::string descriptorIdentifier {};
    // The name stored for it; shown even when this version does not recognise its kind.
    std::string name {};
    // Integrations with the same key stand for the same source (IntegrationDescriptor::Metadata).
    std::string uniquenessKey {};
    // The version of its stored settings.
    std::int64_t version = 1;
    bool isSample = false;
    std::optional<kit::Date> lastUpdateDate {};
    // "updated", "unavailable", "permissionMissing" or "failed: <reason>".
    std::optional<std::string> lastUpdateOutcome {};
    std::optional<kit::Date> deletedDate {};

    bool operator==(Integration const&) const = default;

    // Its name, or its kind's when it has none.
    std::string displayTitle() const;
    std::optional<IntegrationDescriptor> descriptor() const { return IntegrationDescriptor::fromRawValue(descriptorIdentifier); }

    enum class Deleted : bool { skip, include };
    // By id.
    static kit::Result<std::vector<Integration>> fetchAll(DatabaseReader const& db, Deleted deleted = Deleted::skip);
    // None when there is none or it was deleted.
    static kit::Result<std::optional<Integration>> fetch(DatabaseReader const& db, Identifier<Integration> identifier);

    // Inserts the integration; its uniqueness key is its kind's (the kind's text when this
    // version does not know it).
    static kit::Result<Integration> insert(DatabaseMutator& mutator, NewIntegration const& integration);
    // The same on a connection in a write transaction (a migration); noted nowhere.
    static kit::Result<Integration> insert(SQLiteConnection& connection, NewIntegration const& integration);
    // Notes how an update went; a deleted integration is left as it is.
    static kit::Status recordUpdate(DatabaseMutator& mutator, Identifier<Integration> identifier, kit::Date date, std::string const& outcome);

    struct Delete;
    // The mutation that marks the integration and its projects deleted at `softDeletionDate`
    // (undoably); none when there is no such integration. (`delete` itself is a keyword.)
    static kit::Result<std::optional<AnyEntityMutation>> delete_(DatabaseReader const& db, Identifier<Integration> identifier,
        kit::Date softDeletionDate);
};

// Integrations are the user's own: deleting one needs no team permission.
struct Integration::Delete final : EntityMutation {
    Delete(Identifier<Integration> identifier, kit::Date softDeletionDate) : identifier(identifier), softDeletionDate(softDeletionDate) { }
    kit::Status checkPermissions(DatabaseMutator& mutator) const override;
    kit::Status apply(DatabaseMutator& mutator) const override;

    Identifier<Integration> identifier;
    kit::Date softDeletionDate;
};
