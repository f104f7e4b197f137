#include "frameworks/MoviraUI/SampleDataGenerator.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

class SampleDataGeneratorTest : public DatabaseTest {
protected:
    void TearDown() override
    {
        sampleDataGeneratorConfig() = SampleDataGeneratorConfig {};
        DatabaseTest::TearDown();
    }

    kit::Status generate() { return wrapper->generateSampleDataIfNeeded(SampleDataGenerator::defaultSampleDataSources()); }

    std::vector<Project> projects()
    {
        auto fetched = Project::fetchAll(*db);
        EXPECT_TRUE(fetched.ok());
        return fetched.ok() ? *fetched : std::vector<Project> {};
    }
    std::vector<TaskActivity> entries()
    {
        auto fetched = TaskActivity::fetchInRange(*db, kit::Date::distantPast(), kit::Date::distantFuture(), TaskActivity::IncludeDeleted::Yes);
        EXPECT_TRUE(fetched.ok());
        return fetched.ok() ? *fetched : std::vector<TaskActivity> {};
    }
};

TEST_F(SampleDataGeneratorTest, AFirstStartGetsSampleProjectsAndADayOfWorkYesterday)
{
    ASSERT_TRUE(generate().ok());

    auto sampleProjects = projects();
    ASSERT_FALSE(sampleProjects.empty());
    for (auto const& project : sampleProjects)
        EXPECT_TRUE(project.isSample) << project.title;
    EXPECT_TRUE(std::any_of(sampleProjects.begin(), sampleProjects.end(), [](Project const& p) { return p.parentID.has_value(); }))
        << "the samples show a tree";

    auto calendar = kit::Calendar::current();
    auto yesterday = *calendar.dateByAdding(kit::CalendarUnit::Day, -1, kit::Date::now());
    auto sampleActivities = activities();
    ASSERT_FALSE(sampleActivities.empty());
    std::size_t assigned = 0;
    for (auto const& activity : sampleActivities) {
        EXPECT_TRUE(calendar.isDateInSameDay(activity.start, yesterday));
        EXPECT_LT(activity.start, activity.end);
        if (activity.projectID) {
            ++assigned;
            EXPECT_TRUE(std::any_of(sampleProjects.begin(), sampleProjects.end(),
                [&](Project const& p) { return p.id == *activity.projectID; }));
        }
    }
    EXPECT_GT(assigned, 0u);
    EXPECT_LT(assigned, sampleActivities.size()) << "some are left for the user to assign";
    EXPECT_FALSE(entries().empty());
}

TEST_F(SampleDataGeneratorTest, SampleDataComesOnlyOnce)
{
    ASSERT_TRUE(generate().ok());
    auto projectCount = projects().size();
    auto activityCount = activities().size();
    ASSERT_TRUE(generate().ok());
    EXPECT_EQ(projects().size(), projectCount);
    EXPECT_EQ(activities().size(), activityCount);

    executeElsewhere("DELETE FROM app_activities; DELETE FROM time_entries; DELETE FROM projects;");
    ASSERT_TRUE(generate().ok());
    EXPECT_TRUE(projects().empty()) << "deleted examples do not come back";
    EXPECT_TRUE(activities().empty());
}

TEST_F(SampleDataGeneratorTest, TwoProgramsStartingAtOnceMakeOneSetOfExamples)
{
    ASSERT_TRUE(generate().ok());
    auto projectCount = projects().size();
    // The other program decided before this one remembered its sources.
    HelperPreferences::sharedInstance()->removeObject(SampleDataGenerator::kCompletedSourcesKey);
    ASSERT_TRUE(generate().ok());
    EXPECT_EQ(projects().size(), projectCount);
}

TEST_F(SampleDataGeneratorTest, AUsersOwnDataGetsNoExamples)
{
    ASSERT_TRUE(db->mutate([](DatabaseMutator& mutator) -> kit::Status {
                      auto project = mutator.insertProject({ .title = "Client X" });
                      if (!project)
                          return project.error();
                      auto entry = mutator.insertTaskActivity({ .start = kit::Date(1e9), .end = kit::Date(1e9 + 60) });
                      if (!entry)
                          return entry.error();
                      return {};
                  })
                    .ok());
    ASSERT_TRUE(generate().ok());
    EXPECT_EQ(projects().size(), 1u);
    EXPECT_TRUE(activities().empty());
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(SampleDataGeneratorTest, AFailingSourceLeavesNothingAndIsTriedAgain)
{
    auto sources = SampleDataGenerator::defaultSampleDataSources();
    sources.push_back({ .identifier = "broken",
        .isNeeded = [](DatabaseMutator&) -> kit::Result<bool> { return true; },
        .generate = [](DatabaseMutator&, SampleDataContext&) -> kit::Status { return kit::Error("no samples today"); } });
    auto status = wrapper->generateSampleDataIfNeeded(sources);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, "no samples today");
    EXPECT_TRUE(projects().empty());
    EXPECT_TRUE(HelperPreferences::sharedInstance()->object(SampleDataGenerator::kCompletedSourcesKey).isNone());

    ASSERT_TRUE(generate().ok());
    EXPECT_FALSE(projects().empty());
}

TEST_F(SampleDataGeneratorTest, TheConfigurationCanLeaveOutTheActivities)
{
    sampleDataGeneratorConfig().includeAppAndTaskActivities = false;
    ASSERT_TRUE(generate().ok());
    EXPECT_FALSE(projects().empty());
    EXPECT_TRUE(activities().empty());
    EXPECT_TRUE(entries().empty());
}

}
