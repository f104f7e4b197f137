#pragma once

#include <memory>

#include "frameworks/MoviraIntegrations/IntegrationsUpdater.h"
#include "frameworks/MoviraUI/PostSyncUpdater.h"

class DatabaseWrapper;

// The tracker's work after every sync: brings all integrations up to date and hands the
// updater's outcome, or its error, unchanged to the activity writer, which owns this object
// once it is installed.
class IntegrationsPostSyncUpdater final : public PostSyncUpdater {
public:
    explicit IntegrationsPostSyncUpdater(std::shared_ptr<IntegrationsUpdater> integrationsUpdater);

    std::shared_ptr<IntegrationsUpdater> const& integrationsUpdater() const { return m_integrationsUpdater; }

    void updateAfterSync(Completion completion) override;

private:
    std::shared_ptr<IntegrationsUpdater> const m_integrationsUpdater;
};

// Installs a new IntegrationsPostSyncUpdater over the wrapper's database as its activity
// writer's post-sync updater, in place of any earlier one; nothing without an activity writer.
void setupPostSyncUpdater(DatabaseWrapper& wrapper);
