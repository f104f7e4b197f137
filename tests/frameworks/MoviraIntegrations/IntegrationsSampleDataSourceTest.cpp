#include "frameworks/MoviraIntegrations/IntegrationsSampleDataSource.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

class IntegrationsSampleDataSourceTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        saved = sampleDataGeneratorConfig();
    }
    void TearDown() override
    {
        sampleDataGeneratorConfig() = saved;
        DatabaseWrapper::setIntegrationsSampleDataSourceMaker({});
        DatabaseTest::TearDown();
    }
    std::vector<IntegrationRecord> integrations()
    {
        auto stored = MoviraIntegrationsDatabaseAdapter(db).integrations();
        EXPECT_TRUE(stored.ok());
        return stored.ok() ? *stored : std::vector<IntegrationRecord> {};
    }
    SampleDataGeneratorConfig saved;
};

TEST_F(IntegrationsSampleDataSourceTest, AFirstStartGetsOneSampleIntegration)
{
    IntegrationsSampleDataSource::install();
    wrapper->generateAllSampleDataIfNeeded();
    auto first = integrations();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].isSample);
    EXPECT_EQ(first[0].descriptorIdentifier, IntegrationsSampleDataSource::kSampleDescriptorIdentifier);

    ASSERT_TRUE(MoviraIntegrationsDatabaseAdapter(db).removeIntegration(first[0].identifier).ok());
    wrapper->generateAllSampleDataIfNeeded();
    EXPECT_TRUE(integrations().empty()) << "a removed sample does not come back";
}

TEST_F(IntegrationsSampleDataSourceTest, NoSampleWhenTheConfigurationLeavesItOutOrTheUserHasIntegrations)
{
    struct Case {
        char const* name;
        bool include;
        bool userHasOne;
        std::size_t expected;
    };
    Case const cases[] = { { "left out", false, false, 0 }, { "the user's own", true, true, 1 } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        IntegrationsSampleDataSourceConfig config;
        config.includeSampleIntegrations = c.include;
        if (c.userHasOne) {
            IntegrationRecord own;
            own.descriptorIdentifier = "com.apple.Reminders";
            ASSERT_TRUE(MoviraIntegrationsDatabaseAdapter(db).addIntegration(own).ok());
        }
        ASSERT_TRUE(wrapper->generateSampleDataIfNeeded({ IntegrationsSampleDataSource::make(config) }).ok());
        auto stored = integrations();
        EXPECT_EQ(stored.size(), c.expected);
        EXPECT_TRUE(std::none_of(stored.begin(), stored.end(), [](auto const& r) { return r.isSample; }));
        kit::UserDefaults::resetForTesting();
        HelperPreferences::sharedInstance()->removeObject(SampleDataGenerator::kCompletedSourcesKey);
    }
}

}
