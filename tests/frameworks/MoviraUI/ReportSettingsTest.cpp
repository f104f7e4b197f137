#include "frameworks/MoviraUI/ReportSettings.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/ActivityTreeBuilder.h"
#include "kit/rx/Rx.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/TemporaryHome.h"
#include "tests/frameworks/MoviraUI/ActivityTreeTestSupport.h"

using namespace activitytreetest;

namespace {

using Grouping = ReportSettings::Grouping;

TEST(ReportSettingsTest, GroupingsPrintTheirQualifiedCaseNames)
{
    EXPECT_EQ(description(Grouping::project), "MoviraUI.ReportSettings.Grouping.project");
    EXPECT_EQ(description(Grouping::projectHierarchy), "MoviraUI.ReportSettings.Grouping.projectHierarchy");
    EXPECT_EQ(description(Grouping::day), "MoviraUI.ReportSettings.Grouping.day");
    EXPECT_EQ(description(std::vector<Grouping> { Grouping::day, Grouping::project }),
        "[MoviraUI.ReportSettings.Grouping.day, MoviraUI.ReportSettings.Grouping.project]");
    EXPECT_EQ(description(std::vector<Grouping> {}), "[]");
}

TEST(ReportSettingsTest, OptionSetsListEveryOptionInOrder)
{
    std::vector<int> task;
    for (auto option : ReportSettings::TaskActivityProperties::all())
        task.push_back(option.rawValue);
    EXPECT_EQ(task, (std::vector<int> { 1, 2, 4 }));
    std::vector<std::optional<std::string>> names;
    for (auto option : ReportSettings::AppActivityProperties::all())
        names.push_back(option.caseName());
    EXPECT_EQ(names, (std::vector<std::optional<std::string>> { "application", "windowTitle", "location" }));
    EXPECT_FALSE((ReportSettings::AppActivityProperties { 3 }.caseName()));
    EXPECT_FALSE((ReportSettings::AppActivityProperties { 0 }.caseName()));
    ReportSettings::TaskActivityProperties some { 5 };
    EXPECT_TRUE(some.contains({ 4 }));
    EXPECT_FALSE(some.contains({ 2 }));
}

TEST(ReportSettingsTest, LevelsFollowTheSettings)
{
    struct Case {
        std::string name;
        ReportSettings settings;
        std::vector<GroupingLevel> expected;
    };
    auto make = [](auto change) {
        ReportSettings settings;
        change(settings);
        return settings;
    };
    using L = GroupingLevel;
    std::vector<Case> cases = {
        { "defaults", {}, { L::project, L::taskTitle, L::taskActivity, L::application, L::windowTitle } },
        { "by day then project, no grouping below",
            make([](ReportSettings& s) {
                s.groupings = { Grouping::day, Grouping::project };
                s.alsoGroupByTaskActivityTitle = false;
                s.alsoGroupByApplication = false;
            }),
            { L::day, L::project, L::taskActivity, L::windowTitle } },
        { "raw data of time entries",
            make([](ReportSettings& s) {
                s.groupings = {};
                s.appActivitiesIncluded = false;
                s.alsoGroupByTaskActivityTitle = false;
            }),
            { L::taskActivity } },
        { "subprojects", make([](ReportSettings& s) { s.groupings = { Grouping::projectHierarchy }; s.taskActivitiesIncluded = false; }),
            { L::projectHierarchy, L::application, L::windowTitle } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.settings.levels(), c.expected);
    }
    EXPECT_EQ(ReportSettings {}.identifier(), "MoviraUI.ReportSettings");
    EXPECT_EQ(ReportSettings {}.description(), "ReportSettings");
}

TEST(ReportSettingsTest, ServesAsTheReportTreesGroupingModeInItsOwnOrder)
{
    ReportSettings settings;
    settings.groupings = { Grouping::project };
    std::shared_ptr<GroupingMode const> mode = std::make_shared<ReportSettings>(settings);
    ActivityTreeInput input;
    input.appActivities = apps({ { 1, 0, 30, kSafari, "Docs", std::nullopt }, { 2, 30, 40, kXcode, "Build", 10 } });
    input.taskActivities = tasks({ taskActivity(3, 40, 60, "Design", 20), taskActivity(4, 60, 65, "Design", 20) });
    input.projects = projects({ project(10, "Client"), project(20, "Internal") });
    input.levels = mode->levels();
    auto root = buildActivityTree(input);
    auto children = root->children();
    std::sort(children.begin(), children.end(), [](auto const& a, auto const& b) { return ReportSettings::sortingBlock(*a, *b); });
    root->setChildren(children);
    // The unassigned row goes last although it is the longest.
    EXPECT_EQ(describe(root),
        "Internal 25\n"
        "  Design 25\n"
        "    Design 20\n"
        "    Design 5\n"
        "Client 10\n"
        "  Xcode 10\n"
        "    Build 10\n"
        "No Project 30\n"
        "  Safari 30\n"
        "    Docs 30\n");
}

TEST(ReportSettingsTest, DaysComeInTheirOrder)
{
    ReportSettings settings;
    settings.groupings = { Grouping::day };
    ActivityTreeInput input;
    input.appActivities = apps({ { 1, 0, 10, kSafari, "Today", std::nullopt }, { 2, -24 * 60, -23 * 60, kSafari, "Yesterday", std::nullopt } });
    input.projects = projects({});
    input.levels = settings.levels();
    auto root = buildActivityTree(input);
    auto children = root->children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_TRUE(ReportSettings::sortingBlock(*children[0], *children[1]) != ReportSettings::sortingBlock(*children[1], *children[0]));
    auto first = ReportSettings::sortingBlock(*children[0], *children[1]) ? children[0] : children[1];
    EXPECT_EQ(first->dateRange()->start, at(-24 * 60));
}

TEST(ReportSettingsTest, ItsSortDescriptorOrdersTheTreeAsSortingBlockDoes)
{
    ReportSettings settings;
    ActivityTreeInput input;
    // By title the rows would read Alpha, Beta, No Project.
    input.appActivities = apps({ { 1, 0, 10, kSafari, "Docs", 10 }, { 2, 10, 35, kXcode, "Build", 20 }, { 3, 35, 75, kSafari, "News", std::nullopt } });
    input.projects = projects({ project(10, "Alpha"), project(20, "Beta") });
    input.levels = { GroupingLevel::project };
    input.sortDescriptor = settings.defaultSortDescriptor();
    EXPECT_FALSE(input.sortDescriptor.key);
    EXPECT_EQ(describe(buildActivityTree(input)), "Beta 25\nAlpha 10\nNo Project 40\n");
    input.sortDescriptor = input.sortDescriptor.reversed();
    EXPECT_EQ(describe(buildActivityTree(input)), "No Project 40\nAlpha 10\nBeta 25\n");
}

TEST(ReportSettingsTest, TheTreeHoldsOnlyTheIncludedKindsOfRecord)
{
    struct Case {
        std::string name;
        bool taskActivities;
        bool appActivities;
        bool appActivitiesDuringEntries;
        std::string expected;
    };
    // One entry from minute 60 to 120; Docs lies before it, Build inside it, News half in it.
    std::vector<Case> cases = {
        { "both kinds, time during entries once", true, true, false,
            "Client 90\n  Review 60\n  Docs 30\nNo Project 10\n  News 10\n" },
        { "both kinds, time during entries twice", true, true, true,
            "Client 120\n  Review 60\n  Build 30\n  Docs 30\nNo Project 20\n  News 20\n" },
        { "no time entries", false, true, false, "Client 60\n  Build 30\n  Docs 30\nNo Project 20\n  News 20\n" },
        { "no app activities", true, false, false, "Client 60\n  Review 60\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ReportSettings settings;
        settings.alsoGroupByTaskActivityTitle = false;
        settings.alsoGroupByApplication = false;
        settings.taskActivitiesIncluded = c.taskActivities;
        settings.appActivitiesIncluded = c.appActivities;
        settings.includeAppActivitiesThatArePartOfATaskActivity = c.appActivitiesDuringEntries;
        ActivityTreeInput input;
        input.appActivities = apps({ { 1, 0, 30, kSafari, "Docs", 10 }, { 2, 70, 100, kXcode, "Build", 10 }, { 3, 110, 130, kSafari, "News", std::nullopt } });
        input.taskActivities = tasks({ taskActivity(7, 60, 120, "Review", 10) });
        input.projects = projects({ project(10, "Client") });
        input.levels = settings.levels();
        input.records = settings.recordSelection();
        input.sortDescriptor = settings.defaultSortDescriptor();
        EXPECT_EQ(describe(buildActivityTree(input)), c.expected);
    }
}

TEST(ReportSettingsTest, TheBuilderPublishesEachValue)
{
    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    ReportSettings::Builder builder;
    kit::testing::RxRecorder recorder(builder.reportSettingsObservable());
    ReportSettings raw;
    raw.groupings = {};
    builder.setReportSettings(raw);
    ASSERT_EQ(recorder.values().size(), 2u);
    EXPECT_FALSE(recorder.values()[0].groupsByRawData());
    EXPECT_TRUE(recorder.values()[1].groupsByRawData());
    raw.hourShift = 5;
    EXPECT_EQ(raw.effectiveHourShift(), 5);
    EXPECT_EQ(ReportSettings {}.effectiveHourShift(), 0);
}

}
