#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/foundation/Calendar.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

class DatabaseMutator;
class PotentiallyMutableDatabase;

// What the sample integration data contains; read by the integrations' own sample-data source.
struct IntegrationsSampleDataSourceConfig {
    bool includeSampleIntegrations = true;
};

// What the sample data of a first start contains. Teams and edit rights do not exist in the
// database yet, so the two team fields have no effect until they do.
struct SampleDataGeneratorConfig {
    bool includeAppAndTaskActivities = true;
    bool includeSampleTeam = false;
    bool removeEditRightsAfterGeneratingSampleData = false;
    IntegrationsSampleDataSourceConfig integrationsSampleDataSourceConfig {};
};

// The process's configuration of the sample data; programs and tests may change it before the
// data is generated.
SampleDataGeneratorConfig& sampleDataGeneratorConfig();

// What the sources of one generation share: the moment it runs, the user's calendar, and the
// projects made so far by title, so that later sources can assign activities to them.
struct SampleDataContext {
    kit::Date now {};
    kit::Calendar calendar = kit::Calendar::current();
    std::map<std::string, std::int64_t> projectIDsByTitle {};
};

// One kind of sample data. Both functions run inside the generating mutation, so that two
// programs starting at once cannot both decide that the data is missing.
struct SampleDataSource {
    std::string identifier;
    // Whether the database still lacks this kind of data.
    std::function<kit::Result<bool>(DatabaseMutator&)> isNeeded;
    std::function<kit::Status(DatabaseMutator&, SampleDataContext&)> generate;
};

// Fills a first start's empty database with examples: a small tree of sample projects, and a
// day of app activities and time entries yesterday, assigned to those projects. Each source runs
// at most once per user: once it has been considered (its data generated, or found present) it
// is remembered in the tracker's settings under kCompletedSourcesKey, so deleting the examples
// does not bring them back, and a database that already holds the user's own data gets none.
class SampleDataGenerator {
public:
    static constexpr auto kCompletedSourcesKey = "SampleDataGenerator_completedSources";
    static constexpr auto kProjectsSourceIdentifier = "projects";
    static constexpr auto kAppAndTaskActivitiesSourceIdentifier = "appAndTaskActivities";

    // The sample projects, then (when the configuration includes them) the activities.
    static std::vector<SampleDataSource> defaultSampleDataSources();

    // Runs, in order and in one mutation, every source not yet considered whose data is
    // missing. On failure nothing is generated and nothing is remembered.
    static kit::Status generateSampleDataIfNeeded(PotentiallyMutableDatabase& db, std::vector<SampleDataSource> const& sources);

    // Inserts the tree of sample projects, noting each in the context by title.
    static kit::Status generateSampleProjects(DatabaseMutator& mutator, SampleDataContext& context);
};
