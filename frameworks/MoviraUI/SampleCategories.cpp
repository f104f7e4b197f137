#include "frameworks/MoviraUI/SampleCategories.h"

#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/SampleDataGenerator.h"
#include "kit/foundation/Localization.h"

namespace {

struct SampleFilter {
    char const* title;
    std::vector<char const*> bundleIdentifiers;
};

// Applications of the sample activities, so that the filters show something on a first start.
std::vector<SampleFilter> const& sampleFilters()
{
    static std::vector<SampleFilter> const filters {
        { "Web Browsing", { "com.apple.Safari", "com.google.Chrome", "org.mozilla.firefox" } },
        { "Communication", { "com.apple.mail", "com.tinyspeck.slackmacgap", "us.zoom.xos" } },
    };
    return filters;
}

Predicate anyOfApplications(std::vector<char const*> const& bundleIdentifiers)
{
    std::vector<Predicate> comparisons;
    for (auto const* identifier : bundleIdentifiers)
        comparisons.push_back(Predicate::compare(Predicate::Field::bundleIdentifier, Predicate::Operator::equals, identifier));
    return Predicate::anyOf(std::move(comparisons));
}

}

bool SampleCategories::sampleProjectsCreated()
{
    return MainAppPreferences::sharedInstance()->getBool(kSampleProjectsCreatedKey).value_or(false);
}

void SampleCategories::setSampleProjectsCreated(bool created)
{
    MainAppPreferences::sharedInstance()->setBool(created, kSampleProjectsCreatedKey);
}

bool SampleCategories::sampleFiltersCreated()
{
    return MainAppPreferences::sharedInstance()->getBool(kSampleFiltersCreatedKey).value_or(false);
}

void SampleCategories::setSampleFiltersCreated(bool created)
{
    MainAppPreferences::sharedInstance()->setBool(created, kSampleFiltersCreatedKey);
}

kit::Status SampleCategories::createSampleProjects(DatabaseMutator& mutator)
{
    SampleDataContext context;
    context.now = kit::Date::now();
    return SampleDataGenerator::generateSampleProjects(mutator, context);
}

kit::Status SampleCategories::createSampleFilters(DatabaseMutator& mutator)
{
    for (auto const& sample : sampleFilters()) {
        NewFilter filter;
        filter.title = kit::localized(sample.title, "Name of a sample filter made on the first start.");
        filter.predicate = anyOfApplications(sample.bundleIdentifiers);
        filter.isSample = true;
        if (auto inserted = mutator.insertFilter(filter); !inserted)
            return inserted.error();
    }
    return {};
}
