#pragma once

#include "frameworks/MoviraUI/SampleDataGenerator.h"

// The sample data of the integrations: on a first start, one sample integration of the call
// history kind, so that the integrations pane shows what an integration looks like. Plugged
// into the database wrapper's sample data (DatabaseWrapper::generateAllSampleDataIfNeeded).
class IntegrationsSampleDataSource {
public:
    static constexpr auto kIdentifier = "integrations";
    static constexpr auto kSampleDescriptorIdentifier = "com.apple.CallHistory";

    static SampleDataSource make(IntegrationsSampleDataSourceConfig const& config);
    // Installs make() as the database wrapper's maker of the integrations' source; the
    // programs call it once at start-up, before the sample data is generated.
    static void install();
};
