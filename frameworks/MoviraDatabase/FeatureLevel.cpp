#include "frameworks/MoviraDatabase/FeatureLevel.h"

#include "frameworks/MoviraDatabase/DatabaseSchema.h"

namespace {

// The schema version that first holds each feature level.
int schemaVersionIntroducing(Movira_OperationLogEntry::Metadata::FeatureLevel level)
{
    switch (level) {
    case Movira_OperationLogEntry::Metadata::FeatureLevel::movira2022_5PropertyBags: return 1;
    }
    return DatabaseSchema::currentVersion() + 1;
}

}

bool featureLevelAllowed(Movira_OperationLogEntry::Metadata::FeatureLevel level)
{
    return schemaVersionIntroducing(level) <= DatabaseSchema::currentVersion();
}
