#pragma once

// Database formats named by the feature they introduced. A format admits every feature up to
// its own; code that writes a feature asks first, so that nothing is written that the format
// in use cannot hold.
namespace Movira_OperationLogEntry::Metadata {

enum class FeatureLevel {
    // Time entries carry their provenance (suggestion source, meeting and calendar details).
    movira2022_5PropertyBags,
};

}

// Whether the database format in use admits the feature level.
bool featureLevelAllowed(Movira_OperationLogEntry::Metadata::FeatureLevel level);
