#include "frameworks/MoviraIntegrations/IntegrationsSampleDataSource.h"

#include <algorithm>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/Integration.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "kit/foundation/Localization.h"

SampleDataSource IntegrationsSampleDataSource::make(IntegrationsSampleDataSourceConfig const& config)
{
    SampleDataSource source;
    source.identifier = kIdentifier;
    bool include = config.includeSampleIntegrations;
    // Inside the generating mutation, so through its mutator.
    source.isNeeded = [include](DatabaseMutator& mutator) -> kit::Result<bool> {
        if (!include)
            return false;
        auto integrations = Integration::fetchAll(mutator);
        if (!integrations)
            return mutator.fail(integrations.error());
        return integrations->empty();
    };
    source.generate = [](DatabaseMutator& mutator, SampleDataContext&) -> kit::Status {
        auto added = Integration::insert(mutator,
            { .descriptorIdentifier = kSampleDescriptorIdentifier,
                .name = kit::localized("Call History (Sample)", "Name of the sample integration made on a first start."),
                .isSample = true });
        return added ? kit::Status() : kit::Status(added.error());
    };
    return source;
}

void IntegrationsSampleDataSource::install()
{
    DatabaseWrapper::setIntegrationsSampleDataSourceMaker(&make);
}
