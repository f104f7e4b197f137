#pragma once

#include <unordered_map>

#include "frameworks/MoviraDatabase/Identifier.h"
#include "frameworks/MoviraDatabase/Integration.h"

// The integrations as the preferences read them: `integrations` are the ones the user has, and
// `otherIntegrations` the deleted ones that are still kept (for undo), which still tell whether
// a source was last set up by a version newer than this one.
struct IntegrationsState {
    using Table = std::unordered_map<Identifier<Integration>, Integration>;
    Table integrations;
    Table otherIntegrations;
};
