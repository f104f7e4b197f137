#include "MoviraHelper/app/IntegrationsPostSyncUpdater.h"

#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"

IntegrationsPostSyncUpdater::IntegrationsPostSyncUpdater(std::shared_ptr<IntegrationsUpdater> integrationsUpdater)
    : m_integrationsUpdater(std::move(integrationsUpdater))
{
    KIT_ASSERT(m_integrationsUpdater, "the post-sync updater needs an integrations updater");
}

void IntegrationsPostSyncUpdater::updateAfterSync(Completion completion)
{
    m_integrationsUpdater->updateIntegrations(std::nullopt, [completion = std::move(completion)](kit::Result<kit::Value> result) {
        if (completion)
            completion(std::move(result));
    });
}

void setupPostSyncUpdater(DatabaseWrapper& wrapper)
{
    auto const& writer = wrapper.activityWriter();
    if (!writer)
        return;
    auto adapter = std::make_shared<MoviraIntegrationsDatabaseAdapter>(wrapper.db());
    writer->setPostSyncUpdater(std::make_shared<IntegrationsPostSyncUpdater>(std::make_shared<IntegrationsUpdater>(adapter)));
}
