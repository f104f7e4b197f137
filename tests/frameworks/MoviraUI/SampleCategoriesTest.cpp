#include "frameworks/MoviraUI/SampleCategories.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/SampleDataGenerator.h"
#include "kit/foundation/UndoManager.h"
#include "kit/foundation/RunLoop.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

class SampleCategoriesTest : public DatabaseTest {
protected:
    std::string tree()
    {
        std::string text;
        auto projects = *Project::fetchAll(*db);
        for (auto const& project : projects) {
            std::string parent = "-";
            for (auto const& other : projects) {
                if (project.parentID == other.id)
                    parent = other.title;
            }
            text += project.title + " in " + parent + (project.isSample ? " (sample)" : "") + "\n";
        }
        return text;
    }
};

}

TEST_F(SampleCategoriesTest, SampleProjectsAreTheGeneratorsTreeSoTheGeneratorAddsNoSecondSet)
{
    ASSERT_TRUE(db->mutate([](DatabaseMutator& m) { return SampleCategories::createSampleProjects(m); }).ok());
    auto expected = "Sample Client in - (sample)\nInternal in - (sample)\nWebsite Redesign in Sample Client (sample)\n"
                    "Marketing Campaign in Sample Client (sample)\nMeetings in Internal (sample)\nAdministration in Internal (sample)\n";
    EXPECT_EQ(tree(), expected);
    ASSERT_TRUE(wrapper->generateSampleDataIfNeeded(SampleDataGenerator::defaultSampleDataSources()).ok());
    EXPECT_EQ(tree(), expected);
}

TEST_F(SampleCategoriesTest, SampleFiltersAreMarkedAndPickTheSampleApplications)
{
    ASSERT_TRUE(db->mutate([](DatabaseMutator& m) { return SampleCategories::createSampleFilters(m); }).ok());
    auto filters = *Filter::fetchAll(*db);
    ASSERT_EQ(filters.size(), 2u);
    for (auto const& filter : filters) {
        SCOPED_TRACE(filter.title);
        EXPECT_TRUE(filter.isSample);
        ASSERT_TRUE(filter.predicate);
        EXPECT_TRUE(Predicate::parse(*filter.predicate).ok());
    }
    EXPECT_EQ(filters[0].title, "Web Browsing");
    EXPECT_NE(filters[0].predicate->find("com.apple.Safari"), std::string::npos);
    EXPECT_EQ(filters[1].title, "Communication");
    EXPECT_NE(filters[1].predicate->find("com.apple.mail"), std::string::npos);
}

TEST_F(SampleCategoriesTest, TheFlagsStartFalseAndAreKeptInTheMainProgramsSettings)
{
    EXPECT_FALSE(SampleCategories::sampleProjectsCreated());
    EXPECT_FALSE(SampleCategories::sampleFiltersCreated());
    SampleCategories::setSampleProjectsCreated(true);
    EXPECT_TRUE(SampleCategories::sampleProjectsCreated());
    EXPECT_FALSE(SampleCategories::sampleFiltersCreated()) << "each flag is its own";
    EXPECT_EQ(MainAppPreferences::sharedInstance()->getBool(SampleCategories::kSampleProjectsCreatedKey), true);
    SampleCategories::setSampleFiltersCreated(true);
    EXPECT_TRUE(SampleCategories::sampleFiltersCreated());
}

TEST_F(SampleCategoriesTest, AMutationThatDisablesUndoLeavesNoStep)
{
    kit::RunLoop::main().bindToCurrentThread();
    auto undo = db->undoManager();
    ASSERT_TRUE(db->mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator& m) {
        m.disableUndo();
        return SampleCategories::createSampleProjects(m);
    }));
    ASSERT_TRUE(db->mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator& m) {
        m.disableUndo();
        return SampleCategories::createSampleFilters(m);
    }));
    EXPECT_FALSE(undo->canUndo());
}
