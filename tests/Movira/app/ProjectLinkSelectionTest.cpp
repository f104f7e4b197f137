#include "Movira/app/ProjectLinkSelection.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/FilterWrapper.h"
#include "kit/foundation/URL.h"
#include "tests/Movira/lists/ProjectListFixture.h"
#include "tests/Movira/preferences/PreferencesTestEnvironment.h"

namespace {

using movira_testing::ProjectList;
using Strings = std::vector<std::string>;

std::shared_ptr<GroupingListElement> projectElement(std::int64_t id)
{
    Project project;
    project.id = id;
    return std::make_shared<ProjectGroupingListElement>(ProjectWrapper { .backingEntity = project });
}

TEST(ProjectLinkHelpersTest, LeadingSlashEntriesAreTrimmedAndLaterOnesKept)
{
    struct Case {
        Strings components;
        Strings expected;
    };
    std::vector<Case> const cases {
        { { "/", "/", "7", "/", "42" }, { "7", "/", "42" } },
        { { "/" }, {} },
        { { "7", "42" }, { "7", "42" } },
        { {}, {} },
        { { "/", "/" }, {} },
    };
    for (auto const& c : cases) {
        auto trimmed = trimLeadingSlashComponents(c.components);
        EXPECT_EQ(Strings(trimmed.begin(), trimmed.end()), c.expected);
        if (!trimmed.empty()) {
            EXPECT_EQ(trimmed.data(), c.components.data() + (c.components.size() - trimmed.size())) << "a view, not a copy";
        }
    }
}

TEST(ProjectLinkHelpersTest, ThePlatformsPathComponentsSkipEmptyOnes)
{
    // What the reader gets to see: a trailing "/" and a doubled "/" add no component.
    struct Case {
        std::string link;
        Strings components;
    };
    std::vector<Case> const cases {
        { "movira2://selectProjects", {} },
        { "movira2://selectProjects/7/42", { "/", "7", "42" } },
        { "movira2://selectProjects/7/", { "/", "7" } },
        { "movira2://selectProjects//7", { "/", "7" } },
        { "movira2://selectProjects/7//42", { "/", "7", "42" } },
        { "movira2://selectProjects/a%2Fb", { "/", "a/b" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.link);
        auto url = kit::URL::parse(c.link);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->pathComponents(), c.components);
    }
}

TEST(ProjectLinkHelpersTest, TheLinkListsStoredProjectsAscendingWithRepeats)
{
    Filter filter;
    filter.id = 3;
    auto filterElement = std::make_shared<FilterGroupingListElement>(FilterWrapper { .backingEntity = filter });
    auto noProject = std::make_shared<ProjectGroupingListElement>(ProjectWrapper {});
    struct Case {
        std::string name;
        GroupingListElement::Elements elements;
        std::string link;
    };
    std::vector<Case> const cases {
        { "projects and a filter", { projectElement(42), filterElement, projectElement(7) }, "movira2://selectProjects/7/42" },
        { "nothing", {}, "movira2://selectProjects" },
        { "only rows that are no stored project", { filterElement, noProject }, "movira2://selectProjects" },
        { "zero and negative", { projectElement(0), projectElement(-12) }, "movira2://selectProjects/-12/0" },
        { "the same project twice", { projectElement(5), projectElement(5) }, "movira2://selectProjects/5/5" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(projectLink(c.elements), c.link);
    }
    EXPECT_EQ(selectedProjectIDs({ projectElement(42), filterElement, projectElement(7) }), (std::vector<std::int64_t> { 42, 7 }));
    EXPECT_EQ(projectLinkPathComponents({ 42, -1 }), (Strings { "/42", "/-1" }));
}

class ProjectLinkSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = DatabaseWrapper::sharedInstance()->db();
        client = movira_testing::insertProject(*db, "Client");
        website = movira_testing::insertProject(*db, "Website", client);
        design = movira_testing::insertProject(*db, "Design");
        list.emplace(clock, db);
    }
    std::string link(std::vector<std::int64_t> const& ids)
    {
        std::string text = kProjectLinkPrefix;
        for (auto const& piece : projectLinkPathComponents(ids))
            text += piece;
        return text;
    }

    movira_testing::ShellEnvironment environment;
    kit::testing::ManualClock& clock = environment.clock();
    std::shared_ptr<PotentiallyMutableDatabase> db;
    std::int64_t client = 0, website = 0, design = 0;
    std::optional<ProjectList> list;
    std::shared_ptr<GroupingListViewController> shownList;
    std::shared_ptr<ProjectLinkSelection> selection = std::make_shared<ProjectLinkSelection>([this] { return shownList; });
};

TEST_F(ProjectLinkSelectionTest, OnlyLinksWithTheProjectHostAreTaken)
{
    shownList = list->controller;
    list->fill();
    struct Case {
        std::string text;
        bool taken;
    };
    std::vector<Case> const cases {
        { "movira2://selectProjects", true },
        { "movira2://SELECTPROJECTS/1", true },
        { "movira2://selectprojects?x=1#y", true },
        { "movira2://showPreferencePane/general", false },
        { "movira2:selectProjects", false },
        { "not a link", false },
        { "", false },
        { "movira2://select%Projects", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(selection->selectProjectsFromLink(c.text), c.taken);
    }
}

TEST_F(ProjectLinkSelectionTest, TheNamedProjectsReplaceTheSelectionWithTheirParentsOpened)
{
    shownList = list->controller;
    list->fill();
    list->controller->selectGroupingListItems({ list->element(ProjectList::projectKey(design)) }, false);
    ASSERT_TRUE(selection->selectProjectsFromLink("movira2://SelectProjects/" + std::to_string(website) + "/999999/" + std::to_string(website)));
    EXPECT_EQ(list->selectedKeys(), (Strings { ProjectList::projectKey(website) }));
    EXPECT_TRUE(list->outline->isItemExpanded(list->element(ProjectList::projectKey(client))));
    EXPECT_FALSE(selection->hasPendingLink());
}

TEST_F(ProjectLinkSelectionTest, TheWrittenLinkSelectsTheSameProjectsAgain)
{
    shownList = list->controller;
    list->fill();
    list->controller->selectGroupingListItems(
        { list->element(ProjectList::projectKey(design)), list->element(ProjectList::projectKey(client)) }, false);
    auto written = projectLink(list->controller->clickedItems());
    list->controller->selectGroupingListItems({ list->model->allActivitiesElement() }, false);
    ASSERT_TRUE(selection->selectProjectsFromLink(written));
    EXPECT_EQ(list->selectedKeys(), (Strings { ProjectList::projectKey(client), ProjectList::projectKey(design) }));
}

TEST_F(ProjectLinkSelectionTest, ProjectsCanBeNamedByTitle)
{
    shownList = list->controller;
    list->fill();
    ASSERT_TRUE(selection->selectProjectsFromLink("movira2://selectProjects/Design"));
    EXPECT_EQ(list->selectedKeys(), (Strings { ProjectList::projectKey(design) }));
}

TEST_F(ProjectLinkSelectionTest, ALinkNamingNothingSelectsAllActivities)
{
    shownList = list->controller;
    list->fill();
    for (auto const& text : { std::string("movira2://selectProjects"), std::string("movira2://selectProjects/nobody/%22%00"),
             std::string("movira2://selectProjects//") }) {
        SCOPED_TRACE(text);
        list->controller->selectGroupingListItems({ list->element(ProjectList::projectKey(design)) }, false);
        ASSERT_TRUE(selection->selectProjectsFromLink(text));
        EXPECT_EQ(list->selectedKeys(), (Strings { "allActivities" }));
    }
}

TEST_F(ProjectLinkSelectionTest, AnEmptyListIsTriedAgainUntilItFills)
{
    shownList = list->controller;
    ASSERT_TRUE(selection->selectProjectsFromLink(link({ design })));
    EXPECT_TRUE(selection->hasPendingLink());
    clock.advance(1.0);
    EXPECT_TRUE(selection->hasPendingLink());
    list->fill();
    clock.advance(0.1);
    EXPECT_EQ(list->selectedKeys(), (Strings { ProjectList::projectKey(design) }));
    EXPECT_FALSE(selection->hasPendingLink());
}

TEST_F(ProjectLinkSelectionTest, AnEmptyListIsGivenUpAfterFiveSeconds)
{
    shownList = list->controller;
    ASSERT_TRUE(selection->selectProjectsFromLink(link({ design })));
    clock.advance(4.95);
    EXPECT_TRUE(selection->hasPendingLink()) << "the 50th retry is still to come";
    clock.advance(0.1);
    EXPECT_FALSE(selection->hasPendingLink());
    list->fill();
    clock.advance(1.0);
    EXPECT_TRUE(list->selectedKeys().empty());
}

TEST_F(ProjectLinkSelectionTest, ANewerLinkReplacesThePendingOne)
{
    shownList = list->controller;
    ASSERT_TRUE(selection->selectProjectsFromLink(link({ design })));
    clock.advance(0.25);
    ASSERT_TRUE(selection->selectProjectsFromLink(link({ client })));
    list->fill();
    clock.advance(0.1);
    EXPECT_EQ(list->selectedKeys(), (Strings { ProjectList::projectKey(client) }));
    clock.advance(6.0);
    EXPECT_EQ(list->selectedKeys(), (Strings { ProjectList::projectKey(client) })) << "the older link never comes back";
}

TEST_F(ProjectLinkSelectionTest, WithoutAListOrAWrapperTheLinkIsTakenAndNothingWaits)
{
    ASSERT_TRUE(selection->selectProjectsFromLink(link({ design })));
    EXPECT_FALSE(selection->hasPendingLink()) << "no main window";

    shownList = list->controller;
    DatabaseWrapper::setSharedInstance(nullptr);
    ASSERT_TRUE(selection->selectProjectsFromLink(link({ design })));
    EXPECT_FALSE(selection->hasPendingLink());
}

TEST_F(ProjectLinkSelectionTest, AListWithoutAnOutlineIsNotWaitedFor)
{
    auto bare = GroupingListViewController::make();
    bare->setModel(list->model);
    shownList = bare;
    ASSERT_TRUE(selection->selectProjectsFromLink(link({ design })));
    EXPECT_FALSE(selection->hasPendingLink());
}

TEST_F(ProjectLinkSelectionTest, ADestroyedReaderLeavesNoRetryBehind)
{
    shownList = list->controller;
    ASSERT_TRUE(selection->selectProjectsFromLink(link({ design })));
    selection.reset();
    list->fill();
    clock.advance(1.0);
    EXPECT_TRUE(list->selectedKeys().empty());
}

}
