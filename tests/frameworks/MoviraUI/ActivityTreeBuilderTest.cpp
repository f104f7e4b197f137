#include "frameworks/MoviraUI/ActivityTreeBuilder.h"

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"
#include "tests/frameworks/MoviraUI/ActivityTreeTestSupport.h"

using namespace activitytreetest;

namespace {

class ActivityTreeBuilderTest : public ::testing::Test {
protected:
    ActivityTreeInput input(std::shared_ptr<GroupingMode const> const& mode)
    {
        return ActivityTreeInput {
            .appActivities = apps({
                { 1, 0, 30, kSafari, "Docs", 10 },
                { 2, 30, 40, kSafari, "Docs", 10 },
                { 3, 40, 50, kXcode, "Build", 10 },
                { 4, 50, 55, kSafari, "News", std::nullopt },
            }),
            .taskActivities = tasks({ taskActivity(7, 60, 120, "Review", 10), taskActivity(8, 120, 140, "Review", 10) }),
            .projects = projects({ project(10, "Client") }),
            .levels = mode->levels(),
            .absorbsSingleElementChildren = mode->absorbsSingleElementChildren(),
            .sortDescriptor = mode->defaultSortDescriptor(),
        };
    }

    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
};

TEST_F(ActivityTreeBuilderTest, UnifiedGroupingPutsTimeEntriesInTheirOwnRowAndAppActivitiesByApplication)
{
    auto root = buildActivityTree(input(UnifiedGrouping::boundToSharedPreferences()));
    EXPECT_EQ(describe(root),
        "Client 130\n"
        "  Time Entries 80\n"
        "    Review 80\n"
        "      Review 60\n"
        "      Review 20\n"
        "  Safari 40\n"
        "    Docs 40\n"
        "  Xcode 10\n"
        "    Build 10\n"
        "No Project 5\n"
        "  Safari 5\n"
        "    News 5\n");
}

TEST_F(ActivityTreeBuilderTest, UnifiedGroupingFollowsItsSettings)
{
    auto unified = UnifiedGrouping::boundToSharedPreferences();
    unified->setWrapInTaskActivityGroup(false);
    unified->setGroupByApplication(false);
    auto root = buildActivityTree(input(unified));
    EXPECT_EQ(describe(root),
        "Client 130\n"
        "  Review 80\n"
        "    Review 60\n"
        "    Review 20\n"
        "  Docs 40\n"
        "  Build 10\n"
        "No Project 5\n"
        "  News 5\n");
}

TEST_F(ActivityTreeBuilderTest, DetailsGroupingAbsorbsSingleChildrenUnlessToldToSkip)
{
    auto absorbing = buildActivityTree(input(std::make_shared<DetailsGrouping>(false)));
    // Xcode's only title and News's whole chain become one row each.
    EXPECT_EQ(describe(absorbing),
        "Client 130\n"
        "  Review 80\n"
        "    Review 60\n"
        "    Review 20\n"
        "  Docs 40\n"
        "  Build 10\n"
        "News 5\n");
    auto const& xcode = absorbing->children()[0]->children()[2];
    ASSERT_EQ(xcode->types().size(), 2u);
    EXPECT_EQ(xcode->types()[0].specifier.caseIndex(), 3);
    EXPECT_EQ(xcode->types()[1].specifier.caseIndex(), 4);

    auto skipping = buildActivityTree(input(std::make_shared<DetailsGrouping>(true)));
    EXPECT_EQ(describe(skipping),
        "Client 130\n"
        "  Review 80\n"
        "    Review 60\n"
        "    Review 20\n"
        "  Safari 40\n"
        "    Docs 40\n"
        "  Xcode 10\n"
        "    Build 10\n"
        "No Project 5\n"
        "  Safari 5\n"
        "    News 5\n");
}

TEST_F(ActivityTreeBuilderTest, ARebuiltTreeKeepsTheIdsOfUnchangedGroups)
{
    auto mode = UnifiedGrouping::boundToSharedPreferences();
    auto before = input(mode);
    auto after = before;
    auto more = before.appActivities.activities();
    more.push_back(appActivity({ 9, 55, 58, kXcode, "Tests", 10 }));
    after.appActivities = AppActivityList(more);

    auto first = buildActivityTree(before);
    auto second = buildActivityTree(after);
    auto idsOf = [](std::shared_ptr<ActivityListHierarchyNode> const& root) {
        std::vector<std::pair<std::string, DetailedGroupSpecifierChain>> ids;
        std::vector<std::shared_ptr<ActivityListHierarchyNode>> pending(root->children().begin(), root->children().end());
        while (!pending.empty()) {
            auto node = pending.back();
            pending.pop_back();
            ids.emplace_back(node->presentation().title + "/" + (node->parent() ? node->parent()->presentation().title : ""), node->id());
            pending.insert(pending.end(), node->children().begin(), node->children().end());
        }
        return ids;
    };
    auto firstIDs = idsOf(first);
    auto secondIDs = idsOf(second);
    for (auto const& [name, id] : firstIDs) {
        SCOPED_TRACE(name);
        auto const& wanted = id;
        auto same = std::find_if(secondIDs.begin(), secondIDs.end(), [&](auto const& entry) { return entry.second == wanted; });
        ASSERT_NE(same, secondIDs.end());
        EXPECT_EQ(same->first, name);
    }
    // The new group has an id of its own; a group under another parent never shares one.
    auto isNew = [&](DetailedGroupSpecifierChain const& id) {
        return std::none_of(firstIDs.begin(), firstIDs.end(), [&](auto const& entry) { return entry.second == id; });
    };
    EXPECT_EQ(std::count_if(secondIDs.begin(), secondIDs.end(), [&](auto const& entry) { return isNew(entry.second); }), 1);
    auto safariUnderClient = first->children()[0]->children()[1]->id();
    auto safariWithoutProject = first->children()[1]->children()[0]->id();
    EXPECT_FALSE(safariUnderClient == safariWithoutProject);
}

TEST_F(ActivityTreeBuilderTest, TheThresholdLeavesOutShortRowsButTheirTimeStaysWithTheParent)
{
    auto shortRows = input(UnifiedGrouping::boundToSharedPreferences());
    shortRows.durationThreshold = 11 * 60;
    EXPECT_EQ(describe(buildActivityTree(shortRows)),
        "Client 130\n"
        "  Time Entries 80\n"
        "    Review 80\n"
        "      Review 60\n"
        "      Review 20\n"
        "  Safari 40\n"
        "    Docs 40\n");
}

TEST_F(ActivityTreeBuilderTest, SortsByTheGivenColumn)
{
    auto byStart = input(std::make_shared<DetailsGrouping>(true));
    byStart.sortDescriptor = dateRangeStartDatePrototype();
    auto root = buildActivityTree(byStart);
    auto const& client = root->children()[0];
    ASSERT_EQ(client->children().size(), 3u);
    EXPECT_EQ(client->children()[0]->presentation().title, "Safari");
    EXPECT_EQ(client->children()[1]->presentation().title, "Xcode");
    EXPECT_EQ(client->children()[2]->presentation().title, "Review");
}

TEST_F(ActivityTreeBuilderTest, TheOverviewNestsSubprojectsUnderTheirParents)
{
    ActivityTreeInput overview {
        .appActivities = apps({ { 1, 0, 10, kSafari, "A", 11 }, { 2, 10, 30, kSafari, "B", 10 }, { 3, 30, 35, kSafari, "C", 12 } }),
        .taskActivities = tasks({}),
        .projects = projects({ project(10, "Client"), project(11, "Website", 10), project(12, "Shop", 11) }),
        .levels = OverviewActivityGroupingByProject::sharedInstance()->levels(),
        .sortDescriptor = durationPrototype(),
    };
    auto root = buildActivityTree(overview);
    EXPECT_EQ(describe(root),
        "Client 35\n"
        "  Website 15\n"
        "    Shop 5\n");
    EXPECT_EQ(root->children()[0]->ownActivities().size(), 1u);
}

TEST_F(ActivityTreeBuilderTest, ChronologicalGroupingGoesByDayAndHour)
{
    auto root = buildActivityTree(input(std::make_shared<ChronologicalGrouping>()));
    ASSERT_EQ(root->children().size(), 1u);
    auto const& day = root->children()[0];
    EXPECT_EQ(day->types()[0].specifier.caseIndex(), 10);
    ASSERT_EQ(day->children().size(), 3u);
    for (int hour = 0; hour < 3; ++hour) {
        auto const* start = day->children()[static_cast<std::size_t>(hour)]->types()[0].specifier.as<groupspecifier::Hour>();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->start, at(60.0 * hour));
    }
    // Entries carry their day, so they are case 11.
    EXPECT_EQ(day->children()[1]->children()[0]->types()[0].specifier.caseIndex(), 11);
}

TEST_F(ActivityTreeBuilderTest, StopsWhenCancelled)
{
    auto big = input(UnifiedGrouping::boundToSharedPreferences());
    std::vector<AppActivityWithStrings> many;
    for (int i = 0; i < 20'000; ++i)
        many.push_back(appActivity({ i, i * 0.1, i * 0.1 + 0.1, kSafari, "T" + std::to_string(i % 50), 10 }));
    big.appActivities = AppActivityList(many);
    int asked = 0;
    std::function<bool()> cancelled = [&] { return ++asked >= 2; };
    EXPECT_EQ(buildActivityTree(big, cancelled), nullptr);
    EXPECT_EQ(asked, 2);
}

// Every row as a line: its path of titles, its duration and how many records it holds itself.
void describeRows(ActivityListHierarchyNode const& node, std::string const& at, std::vector<std::string>& lines)
{
    lines.push_back(at + " " + std::to_string(node.duration()) + " " + std::to_string(node.ownActivities().size()));
    for (auto const& child : node.children())
        describeRows(*child, at + "/" + child->presentation().title, lines);
}

TEST_F(ActivityTreeBuilderTest, ABuildAfterACancelledOneAndOneOfOtherRecordsGivesTheSameTree)
{
    // The builder keeps its working memory between builds: what a cancelled build or a bigger one
    // leaves in it must not reach the next tree.
    auto mode = UnifiedGrouping::boundToSharedPreferences();
    auto small = input(mode);
    auto first = buildActivityTree(small);
    ASSERT_TRUE(first);
    std::vector<std::string> expected;
    describeRows(*first, "", expected);
    auto kept = first->children().front();
    auto keptTitle = kept->presentation().title;
    auto keptDuration = kept->duration();
    first.reset();

    auto big = input(mode);
    std::vector<AppActivityWithStrings> many;
    for (int i = 0; i < 20'000; ++i)
        many.push_back(appActivity({ i, i * 0.1, i * 0.1 + 0.1, i % 3 ? kSafari : kXcode, "T" + std::to_string(i % 700), i % 5 ? 10 : 11 }));
    big.appActivities = AppActivityList(many);
    int asked = 0;
    std::function<bool()> cancelled = [&] { return ++asked >= 3; };
    EXPECT_EQ(buildActivityTree(big, cancelled), nullptr);
    EXPECT_TRUE(buildActivityTree(big));

    auto again = buildActivityTree(small);
    ASSERT_TRUE(again);
    std::vector<std::string> rebuilt;
    describeRows(*again, "", rebuilt);
    EXPECT_EQ(rebuilt, expected);
    // A row kept from a tree that is gone still reads as it did.
    EXPECT_EQ(kept->presentation().title, keptTitle);
    EXPECT_EQ(kept->duration(), keptDuration);
    EXPECT_EQ(kept->parent(), nullptr);
}

}

namespace {

TEST_F(ActivityTreeBuilderTest, TheClosestRowIsTheOneWhoseRecordsLieNearest)
{
    auto root = buildActivityTree(input(std::make_shared<DetailsGrouping>(true)));
    struct Case {
        double minutes;
        bool edgesOnly;
        std::string title;
        double distanceMinutes;
    };
    std::vector<Case> cases = {
        { 15, false, "Docs", 0 },      // inside the first Docs activity
        { 15, true, "Docs", 15 },      // the same, measured to its edges
        { 57, false, "News", 2 },      // in the gap after News
        { 200, false, "Review", 60 },  // after everything: the last entry's end
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.minutes);
        auto closest = root->closestItem(at(c.minutes), c.edgesOnly);
        ASSERT_TRUE(closest);
        EXPECT_EQ(closest->item->presentation().title, c.title);
        EXPECT_DOUBLE_EQ(closest->distance, c.distanceMinutes * 60);
    }
    EXPECT_FALSE(buildActivityTree(ActivityTreeInput {})->closestItem(at(0), false));
}

TEST_F(ActivityTreeBuilderTest, AProjectRowRepresentsItsProject)
{
    auto root = buildActivityTree(input(UnifiedGrouping::boundToSharedPreferences()));
    EXPECT_EQ(root->children()[0]->representedProject()->projectID(), 10);
    EXPECT_FALSE(root->children()[1]->representedProject());
    EXPECT_FALSE(root->children()[0]->children()[1]->representedProject());
}

}

// The builder against a plain walk of each record down the levels: at each level a record goes
// into the child of its group, or, when the level does not apply to it or finds no group for it,
// stays in its row for the next level. Records of both kinds and several groups per level, with
// pages that have no host and documents among them, end in the same rows with the same time.
TEST_F(ActivityTreeBuilderTest, EveryRecordEndsInTheRowAPlainWalkOfTheLevelsGivesIt)
{
    std::vector<AppActivityWithStrings> appList;
    std::vector<TaskActivity> taskList;
    Application const mail = application(3, "Mail", "com.apple.mail");
    Application const* applications[] = { &kSafari, &kXcode, &mail };
    char const* titles[] = { "Docs", "Build", "News", "Notes", "Plan" };
    char const* urls[] = { "https://a.example.com/x", "https://b.example.com/y", "about:blank", "" };
    std::optional<std::int64_t> const projectIDs[] = { 10, 11, std::nullopt, 12 };
    for (int i = 0; i < 60; ++i) {
        auto activity = appActivity({ .id = i + 1, .from = i * 10.0, .to = i * 10.0 + 3 + i % 7,
            .application = *applications[(i * 7) % 3], .title = i % 11 == 0 ? std::nullopt : std::optional<std::string>(titles[(i * 3) % 5]),
            .project = projectIDs[(i * 5) % 4], .url = i % 3 == 0 ? std::optional<std::string>(urls[(i / 3) % 4]) : std::nullopt });
        if (i % 4 == 1)
            activity.activity.documentPath = i % 8 == 1 ? "/tmp/report.txt" : "";
        appList.push_back(activity);
    }
    for (int i = 0; i < 12; ++i)
        taskList.push_back(taskActivity(100 + i, i * 50.0 + 5, i * 50.0 + 30, i % 5 == 0 ? std::nullopt : std::optional<std::string>(i % 2 ? "Review" : "Call"),
            projectIDs[i % 4]));
    auto projectList = projects({ project(10, "Client"), project(11, "Internal"), project(12, "Sub") });
    std::vector<GroupingLevel> levels { GroupingLevel::project, GroupingLevel::taskTitle, GroupingLevel::application, GroupingLevel::location,
        GroupingLevel::windowTitle };
    ActivityTreeInput input { .appActivities = TimelineHolder<AppActivityWithStrings>(appList), .taskActivities = TimelineHolder<TaskActivity>(taskList),
        .projects = projectList, .levels = levels, .absorbsSingleElementChildren = false, .sortDescriptor = durationPrototype() };
    auto root = buildActivityTree(input);
    ASSERT_TRUE(root);

    // The rows by their path of titles: the starts of their own records, and the time under them.
    using Rows = std::map<std::string, std::pair<std::multiset<double>, double>>;
    Rows expected;
    auto add = [&](std::vector<std::string> const& path, kit::Date start, double seconds) {
        std::string at;
        expected[at].second += seconds;
        for (auto const& step : path) {
            at += "/" + step;
            expected[at].second += seconds;
        }
        expected[at].first.insert(start.timeIntervalSince1970());
    };
    auto projectTitle = [](std::optional<std::int64_t> id) -> std::string {
        if (id == 10)
            return "Client";
        if (id == 11)
            return "Internal";
        if (id == 12)
            return "Sub";
        return "No Project";
    };
    for (auto const& a : appList) {
        std::vector<std::string> path { projectTitle(a.activity.projectID), *a.application.title };
        if (a.activity.url && a.activity.url->find("example.com") != std::string::npos)
            path.push_back(a.activity.url->substr(8, 13));
        else if (a.activity.documentPath && !a.activity.documentPath->empty())
            path.push_back(*a.activity.documentPath);
        path.push_back(a.activity.windowTitle.value_or("").empty() ? "(no title)" : *a.activity.windowTitle);
        add(path, a.activity.start, a.activity.duration());
    }
    for (auto const& entry : taskList)
        add({ projectTitle(entry.projectID), entry.title.value_or("(no title)") }, entry.start, entry.duration());

    Rows built;
    std::function<void(ActivityListHierarchyNode const&, std::string const&)> collect = [&](ActivityListHierarchyNode const& node,
                                                                                           std::string const& at) {
        auto& row = built[at];
        row.second = node.duration();
        for (auto const& entry : node.ownActivities())
            row.first.insert(entry.start().timeIntervalSince1970());
        for (auto const& child : node.children()) {
            EXPECT_EQ(child->parent().get(), &node);
            collect(*child, at + "/" + child->presentation().title);
        }
    };
    collect(*root, "");
    ASSERT_EQ(built.size(), expected.size());
    for (auto const& [path, row] : expected) {
        ASSERT_TRUE(built.contains(path)) << path;
        EXPECT_EQ(built[path].first, row.first) << path;
        EXPECT_NEAR(built[path].second, row.second, 1e-6) << path;
    }
}

namespace {

// Every row as a line with what the lists read of it: its id's keys, its groups' titles, time,
// span, its own records in order, and that its parent is the row above it.
void describeWhole(ActivityListHierarchyNode const& node, std::string const& at, std::vector<std::string>& lines)
{
    std::string line = at + " |";
    for (auto const& key : node.id().keys())
        line += " " + std::to_string(key.caseIndex) + ":" + std::to_string(key.number) + ":" + key.text;
    line += " |";
    for (auto const& type : node.types())
        line += " " + type.specifier.title();
    line += " | " + std::to_string(node.duration());
    if (auto range = node.dateRange())
        line += " " + std::to_string(range->start.timeIntervalSince1970()) + "-" + std::to_string(range->end.timeIntervalSince1970());
    for (auto const& entry : node.ownActivities())
        line += " " + std::to_string(entry.appActivity() ? entry.appActivity()->activity.id : -entry.taskActivity()->id);
    lines.push_back(line);
    for (auto const& child : node.children()) {
        EXPECT_EQ(child->parent().get(), &node) << at;
        describeWhole(*child, at + "/" + child->presentation().title, lines);
    }
}

// Records of very different group sizes, so that a build on threads builds some rows itself and
// leaves many parts, from single records up, to its threads.
ActivityTreeInput manyRecords(GroupingMode const& mode)
{
    std::vector<AppActivityWithStrings> appList;
    Application const mail = application(3, "Mail", "com.apple.mail");
    Application const* applications[] = { &kSafari, &kXcode, &mail };
    std::optional<std::int64_t> const projectIDs[] = { std::nullopt, 10, 11, 12, 13 };
    for (int i = 0; i < 6000; ++i) {
        // Half the records without a project, most of those in one application.
        auto project = i % 2 == 0 ? projectIDs[0] : projectIDs[1 + (i / 2) % 7 % 4];
        auto const& app = *applications[i % 2 == 0 ? (i % 10 == 0 ? 1 : 0) : (i * 7) % 3];
        auto title = i % 13 == 0 ? std::nullopt : std::optional<std::string>("Page " + std::to_string((i * 31) % (i % 2 ? 40 : 900)));
        appList.push_back(appActivity({ .id = i + 1, .from = i * 2.0, .to = i * 2.0 + 1 + i % 3, .application = app, .title = title, .project = project,
            .url = i % 5 == 0 ? std::optional<std::string>("https://s" + std::to_string(i % 4) + ".example.com/a") : std::nullopt }));
    }
    std::vector<TaskActivity> taskList;
    for (int i = 0; i < 300; ++i)
        taskList.push_back(taskActivity(10'000 + i, i * 40.0, i * 40.0 + 15, i % 7 == 0 ? std::nullopt : std::optional<std::string>("Task " + std::to_string(i % 9)),
            projectIDs[i % 5]));
    return ActivityTreeInput { .appActivities = AppActivityList(appList), .taskActivities = TaskActivityList(taskList),
        .projects = projects({ project(10, "Client"), project(11, "Website", 10), project(12, "Shop", 11), project(13, "Internal") }),
        .levels = mode.levels(), .absorbsSingleElementChildren = mode.absorbsSingleElementChildren(), .sortDescriptor = mode.defaultSortDescriptor() };
}

TEST_F(ActivityTreeBuilderTest, ATreeBuiltOnThreadsIsTheTreeOneThreadBuilds)
{
    std::shared_ptr<GroupingMode const> const modes[] = { UnifiedGrouping::boundToSharedPreferences(), std::make_shared<DetailsGrouping>(false),
        std::make_shared<ChronologicalGrouping>(), OverviewActivityGroupingByProject::sharedInstance() };
    for (auto const& mode : modes) {
        SCOPED_TRACE(mode->identifier());
        auto input = manyRecords(*mode);
        input.maximumThreads = 1;
        auto alone = buildActivityTree(input);
        ASSERT_TRUE(alone);
        std::vector<std::string> expected;
        describeWhole(*alone, "", expected);
        ASSERT_GT(expected.size(), 5u);
        for (std::size_t threads : { 2, 3, 8 }) {
            input.maximumThreads = threads;
            auto shared = buildActivityTree(input);
            ASSERT_TRUE(shared) << threads;
            std::vector<std::string> lines;
            describeWhole(*shared, "", lines);
            EXPECT_EQ(lines, expected) << threads << " threads";
        }
    }
}

TEST_F(ActivityTreeBuilderTest, ABuildOnThreadsStopsWhenCancelled)
{
    auto input = manyRecords(*UnifiedGrouping::boundToSharedPreferences());
    input.maximumThreads = 4;
    std::atomic<int> asked = 0;
    std::function<bool()> cancelled = [&] { return ++asked >= 2; };
    EXPECT_EQ(buildActivityTree(input, cancelled), nullptr);
    EXPECT_GE(asked.load(), 2);
    // Nothing of the cancelled build reaches the next one.
    EXPECT_TRUE(buildActivityTree(input));
}

}

namespace {

TEST_F(ActivityTreeBuilderTest, ABigTreeIsDroppedOnThreadsAndTheRowsKeptFromItStayWhole)
{
    // Rows enough that dropping the tree shares them out among threads: one project with most of
    // them, whose rows are dropped first, and many small ones.
    auto mode = UnifiedGrouping::boundToSharedPreferences();
    std::vector<AppActivityWithStrings> many;
    std::vector<Project> projectList;
    for (int i = 0; i < 30'000; ++i) {
        std::optional<std::int64_t> project = i % 3 ? std::nullopt : std::optional<std::int64_t>(100 + i % 90);
        many.push_back(appActivity({ i + 1, i * 1.0, i * 1.0 + 0.5, i % 2 ? kSafari : kXcode, "T" + std::to_string(i), project }));
    }
    for (int id = 100; id < 190; ++id)
        projectList.push_back(project(id, "P" + std::to_string(id)));
    std::vector<std::shared_ptr<ActivityListHierarchyNode>> kept;
    std::vector<std::vector<std::string>> keptRows;
    std::vector<std::thread> droppers;
    for (int tree = 0; tree < 3; ++tree) {
        ActivityTreeInput input { .appActivities = AppActivityList(many), .taskActivities = tasks({}), .projects = projects(projectList),
            .levels = mode->levels(), .sortDescriptor = mode->defaultSortDescriptor() };
        auto root = buildActivityTree(input);
        ASSERT_TRUE(root);
        // An application row of the big group, and a project row.
        for (auto const& row : { root->children().front()->children().back(), root->children().back() }) {
            kept.push_back(row);
            keptRows.emplace_back();
            describeRows(*row, "", keptRows.back());
        }
        // Three trees dropped at once, from threads of their own.
        droppers.emplace_back([root = std::move(root)]() mutable { root.reset(); });
    }
    for (auto& dropper : droppers)
        dropper.join();
    for (std::size_t index = 0; index < kept.size(); ++index) {
        std::vector<std::string> rows;
        describeRows(*kept[index], "", rows);
        EXPECT_EQ(rows, keptRows[index]) << index;
        EXPECT_GT(rows.size(), 1u);
    }
}

}
