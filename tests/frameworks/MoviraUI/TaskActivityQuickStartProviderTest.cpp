#include "frameworks/MoviraUI/TaskActivityQuickStartProvider.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;
using QuickStart = TaskActivityQuickStartProvider::QuickStart;

namespace {

class TaskActivityQuickStartProviderTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        manager = OngoingTaskActivityManager::create(db, OngoingTaskActivityManager::Mode::tracker);
        writer->setOngoingTaskActivityManager(manager);
    }
    std::int64_t project(std::string title, bool archived = false)
    {
        return insertProject(title, std::nullopt, archived);
    }
    void entry(double hoursAgo, std::optional<std::string> title, std::optional<std::int64_t> projectID)
    {
        TaskActivity value;
        value.start = kit::Date::now().addingTimeInterval(-hoursAgo * 3600);
        value.end = value.start.addingTimeInterval(600);
        value.title = std::move(title);
        value.projectID = projectID;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertTaskActivity(value);
            return inserted ? kit::Status() : kit::Status(inserted.error());
        });
        EXPECT_TRUE(status.ok());
    }

    kit::testing::UIEnvironment ui;
    std::shared_ptr<OngoingTaskActivityManager> manager;
};

TEST_F(TaskActivityQuickStartProviderTest, OffersTheLatestDistinctTitlesAndProjects)
{
    auto client = project("Client A");
    auto archived = project("Old", true);
    entry(400, "Too old", client);
    entry(5, "Review", client);
    entry(4, std::nullopt, std::nullopt);
    entry(3, "Review", client);
    entry(2, std::nullopt, client);
    entry(1, "Email", archived);

    auto offered = TaskActivityQuickStartProvider::sharedInstance()->quickStarts(*db, kit::Date::now());
    std::vector<QuickStart> const expected {
        { "Email", std::nullopt, "Email" },
        { std::nullopt, client, "Client A" },
        { "Review", client, "Review – Client A" },
    };
    EXPECT_EQ(offered, expected);
}

TEST_F(TaskActivityQuickStartProviderTest, TheMenuItemsFollowTheStartItemAndStartATimer)
{
    auto client = project("Client A");
    entry(2, "Review", client);
    auto menu = kit::Menu::make();
    menu->addItem("Start Timer…", "startTask:");
    menu->addItem("Quit", "terminate:");
    auto const& provider = TaskActivityQuickStartProvider::sharedInstance();

    provider->insertQuickStartMenuItemsInto(*menu);
    provider->insertQuickStartMenuItemsInto(*menu);
    ASSERT_EQ(menu->numberOfItems(), 3u) << "opening the menu again replaces the items";
    auto item = menu->itemAt(1);
    EXPECT_EQ(item->title(), "Review – Client A");

    menu->open();
    ASSERT_TRUE(menu->chooseItem(item));
    ASSERT_TRUE(manager->hasRunningActivity());
    EXPECT_EQ(manager->runningTaskActivityInfo()->taskActivity.title, "Review");
    EXPECT_EQ(manager->runningTaskActivityInfo()->taskActivity.projectID, client);

    provider->insertQuickStartMenuItemsInto(*menu);
    EXPECT_EQ(menu->numberOfItems(), 3u) << "the running timer is not offered again, its predecessor still is";
}

}
