#include "frameworks/MoviraIntegrations/IntegrationsSampleDataSource.h"

#include <algorithm>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "kit/foundation/Localization.h"

SampleDataSource IntegrationsSampleDataSource::make(IntegrationsSampleDataSourceConfig const& config)
{
    SampleDataSource source;
    source.identifier = kIdentifier;
    bool include = config.includeSampleIntegrations;
    // The integrations lie beside the database file that the mutation changes.
    source.isNeeded = [include](DatabaseMutator& mutator) -> kit::Result<bool> {
        if (!include)
            return false;
        MoviraIntegrationsDatabaseAdapter adapter(mutator.databasePath());
        auto integrations = adapter.integrations();
        if (!integrations)
            return integrations.error();
        return integrations->empty();
    };
    source.generate = [](DatabaseMutator& mutator, SampleDataContext&) -> kit::Status {
        MoviraIntegrationsDatabaseAdapter adapter(mutator.databasePath());
        IntegrationRecord sample;
        sample.descriptorIdentifier = kSampleDescriptorIdentifier;
        sample.displayTitle = kit::localized("Call History (Sample)", "Name of the sample integration made on a first start.");
        sample.isSample = true;
        auto added = adapter.addIntegration(sample);
        return added ? kit::Status() : kit::Status(added.error());
    };
    return source;
}

void IntegrationsSampleDataSource::install()
{
    DatabaseWrapper::setIntegrationsSampleDataSourceMaker(&make);
}
