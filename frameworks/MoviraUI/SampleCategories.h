#pragma once

#include "kit/foundation/Result.h"

class DatabaseMutator;

// The sidebar's examples for a first start: the sample projects (the same tree that the sample
// data generator makes, so that both programs agree on it) and a few sample filters, all marked
// as samples. The two flags that remember they were made (or found) live in the main program's
// settings; the main program decides when to make them.
class SampleCategories {
public:
    static constexpr auto kSampleProjectsCreatedKey = "SampleCategories_sampleProjectsCreated";
    static constexpr auto kSampleFiltersCreatedKey = "SampleCategories_sampleFiltersCreated";

    // True once sample projects exist or were created. False while unset.
    static bool sampleProjectsCreated();
    static void setSampleProjectsCreated(bool created);
    // True once sample filters exist or were created. False while unset.
    static bool sampleFiltersCreated();
    static void setSampleFiltersCreated(bool created);

    // Insert the sample projects, respectively the sample filters, in the running mutation.
    static kit::Status createSampleProjects(DatabaseMutator& mutator);
    static kit::Status createSampleFilters(DatabaseMutator& mutator);
};
