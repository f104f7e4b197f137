#include "Movira/lists/GroupingListViewController.h"

#include <gtest/gtest.h>

#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "tests/Movira/lists/ProjectListFixture.h"
#include "tests/Movira/preferences/PreferencesTestEnvironment.h"

namespace {

using movira_testing::ProjectList;
using Elements = GroupingListElement::Elements;

class GroupingListViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = DatabaseWrapper::sharedInstance()->db();
        client = movira_testing::insertProject(*db, "Client");
        website = movira_testing::insertProject(*db, "Website", client);
        design = movira_testing::insertProject(*db, "Design");
        list.emplace(clock, db);
        list->fill();
    }

    movira_testing::ShellEnvironment environment;
    kit::testing::ManualClock& clock = environment.clock();
    std::shared_ptr<PotentiallyMutableDatabase> db;
    std::int64_t client = 0, website = 0, design = 0;
    std::optional<ProjectList> list;
};

TEST_F(GroupingListViewControllerTest, ExpandingAncestorsShowsACollapsedProjectsRowAndSelectsIt)
{
    ASSERT_LT(list->rowOf(ProjectList::projectKey(website)), 0) << "the client starts collapsed";
    list->controller->selectGroupingListItems({ list->element(ProjectList::projectKey(website)) }, true);
    EXPECT_TRUE(list->outline->isItemExpanded(list->element(ProjectList::projectKey(client))));
    EXPECT_EQ(list->selectedKeys(), (std::vector<std::string> { ProjectList::projectKey(website) }));
}

TEST_F(GroupingListViewControllerTest, ElementsFromAnEarlierBuildFindTheirCurrentRows)
{
    // A link names projects by wrappers of its own, which the list knows by key.
    auto wrapper = list->element(ProjectList::projectKey(website))->projectWrapper();
    ASSERT_TRUE(wrapper);
    Elements proposal { std::make_shared<ProjectGroupingListElement>(*wrapper),
        std::make_shared<ProjectGroupingListElement>(*list->element(ProjectList::projectKey(design))->projectWrapper()) };
    list->controller->selectGroupingListItems(proposal, true);
    EXPECT_EQ(list->selectedKeys(), (std::vector<std::string> { ProjectList::projectKey(website), ProjectList::projectKey(design) }));
}

TEST_F(GroupingListViewControllerTest, WithoutExpansionAHiddenRowIsSkippedAndTheSelectionReplaced)
{
    list->controller->selectGroupingListItems({ list->element(ProjectList::projectKey(design)) }, false);
    EXPECT_EQ(list->selectedKeys(), (std::vector<std::string> { ProjectList::projectKey(design) }));
    list->controller->selectGroupingListItems({ list->element(ProjectList::projectKey(website)) }, false);
    EXPECT_TRUE(list->selectedKeys().empty()) << "the website's row is not shown, so nothing qualifies";
    EXPECT_FALSE(list->outline->isItemExpanded(list->element(ProjectList::projectKey(client))));
}

TEST_F(GroupingListViewControllerTest, AnUnchangedSelectionIsLeftAlone)
{
    list->controller->selectGroupingListItems({ list->element(ProjectList::projectKey(design)) }, false);
    int changes = 0;
    kit::DisposeBag bag;
    bag.insert(kit::NotificationCenter::defaultCenter().addObserver(kit::OutlineView::kSelectionDidChangeNotification,
        [&](kit::Notification const&) { ++changes; }));
    list->controller->selectGroupingListItems({ list->element(ProjectList::projectKey(design)) }, false);
    EXPECT_EQ(changes, 0);
    list->controller->selectGroupingListItems({ list->model->allActivitiesElement() }, false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list->selectedKeys(), (std::vector<std::string> { "allActivities" }));
}

TEST_F(GroupingListViewControllerTest, WithoutAModelANonEmptySelectionIsCleared)
{
    list->outline->selectRowIndexes({ 0 }, false);
    list->controller->setModel(nullptr);
    list->controller->selectGroupingListItems({ list->element(ProjectList::projectKey(design)) }, true);
    EXPECT_TRUE(list->outline->selectedRowIndexes().empty());
}

TEST_F(GroupingListViewControllerTest, WithoutAnOutlineNothingHappens)
{
    auto controller = GroupingListViewController::make();
    controller->setModel(list->model);
    controller->selectGroupingListItems({ list->element(ProjectList::projectKey(design)) }, true);
    EXPECT_TRUE(controller->clickedItems().empty());
}

TEST_F(GroupingListViewControllerTest, ClickedItemsAreTheContextRowOutsideTheSelectionElseTheSelection)
{
    list->controller->selectGroupingListItems(
        { list->element(ProjectList::projectKey(client)), list->element(ProjectList::projectKey(design)) }, false);
    auto keysOf = [](Elements const& elements) {
        std::vector<std::string> keys;
        for (auto const& e : elements)
            keys.push_back(e->persistentKey());
        return keys;
    };
    EXPECT_EQ(keysOf(list->controller->clickedItems()),
        (std::vector<std::string> { ProjectList::projectKey(client), ProjectList::projectKey(design) }));

    auto menu = kit::Menu::make();
    menu->addItem("Rename", "renameItem:");
    list->outline->setMenu(menu);
    auto pointOfRow = [&](long row) {
        auto rect = list->outline->rectOfRow(row);
        return list->outline->convertPointToView({ rect.minX() + 10, rect.minY() + rect.height() / 2 }, nullptr);
    };
    list->window->sendEvent(kit::Event::mouse(kit::EventType::RightMouseDown, pointOfRow(0)));
    EXPECT_EQ(keysOf(list->controller->clickedItems()), (std::vector<std::string> { "allActivities" }));
    menu->close();
    list->window->sendEvent(kit::Event::mouse(kit::EventType::RightMouseDown, pointOfRow(list->rowOf(ProjectList::projectKey(design)))));
    EXPECT_EQ(keysOf(list->controller->clickedItems()),
        (std::vector<std::string> { ProjectList::projectKey(client), ProjectList::projectKey(design) }))
        << "a clicked row inside the selection stands for the whole selection";
    menu->close();
}

}
