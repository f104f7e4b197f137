#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Movira/app/GetURLCommand.h"
#include "Movira/app/ScriptingProperties.h"
#include "frameworks/MoviraUI/ScreenTimeIntegrationNotificationHandler.h"
#include "frameworks/MoviraUI/TimeRecapNotifier.h"
#include "kit/desktop/AppleEvent.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/NotificationCenter.h"
#include "tests/Movira/app/ShellTestSupport.h"

namespace {

using movira_testing::ProjectList;

class ScriptingDoorTest : public movira_testing::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        registerMainProgramScripting();
        TimeRecapNotifier::sharedInstance()->frequency().accept(TimeRecapNotifier::Frequency::week);
        // Each dispatch of the two date-range links shows as a request, in order.
        m_bag.insert(kit::NotificationCenter::defaultCenter().addObserver(DateRangeRequestedByURL::kRequestedNotification,
            [this](kit::Notification const&) {
                auto pending = DateRangeRequestedByURL::pending();
                dispatched.push_back(pending == RequestedDateRange::today ? "today" : "recap");
                windowExisted.push_back(delegate->mainWindowController() || delegate->onboardingController());
            }));
    }
    kit::Result<kit::Value> runCommand(kit::Value parameter)
    {
        return kit::ScriptCommandRegistry::shared().execute(GetURLCommand::kCommandClassName, std::move(parameter));
    }
    void receiveGetURLEvent(std::string const& url)
    {
        kit::AppleEvent reply(kit::kInternetEventClass, kit::kGetURLEventID);
        delegate->handleGetURLEvent(kit::AppleEvent::getURL(url), reply);
    }

    std::vector<std::string> dispatched;
    std::vector<bool> windowExisted;
    std::string const recap = TimeRecapNotifier::showRecapURL();
    std::string const screenTime = ScreenTimeIntegrationNotificationHandler::presentScreenTimeURL();

private:
    kit::DisposeBag m_bag;
};

TEST_F(ScriptingDoorTest, DuringLaunchBothDoorsWaitInOneQueueInArrivalOrder)
{
    receiveGetURLEvent(recap);
    ASSERT_TRUE(runCommand(screenTime).ok());
    receiveGetURLEvent(recap);
    EXPECT_TRUE(dispatched.empty()) << "nothing runs before launching is over";
    EXPECT_EQ(delegate->queuedWorkCount(), 3u);

    // The end of launching shows the first window, then runs the queue oldest first.
    delegate->applicationDidFinishLaunching({});
    clock.runUntilIdle();
    EXPECT_EQ(dispatched, (std::vector<std::string> { "recap", "today", "recap" }));
    EXPECT_EQ(windowExisted, (std::vector<bool> { true, true, true }));
    EXPECT_EQ(delegate->queuedWorkCount(), 0u);

    ASSERT_TRUE(runCommand(screenTime).ok());
    EXPECT_EQ(dispatched.back(), "today") << "after launching the command dispatches at once";
    EXPECT_EQ(dispatched.size(), 4u);
}

TEST_F(ScriptingDoorTest, TheCommandTakesOnlyATextAndAnswersNothing)
{
    for (auto const& parameter : { kit::Value(), kit::Value(12), kit::Value(kit::Value::Array { kit::Value(recap) }),
             kit::Value(kit::Value::Dictionary { { "url", kit::Value(recap) } }) }) {
        auto result = runCommand(parameter);
        ASSERT_TRUE(result.ok());
        EXPECT_TRUE(result.value().isNone());
    }
    EXPECT_EQ(delegate->queuedWorkCount(), 0u);
    auto text = runCommand(recap);
    ASSERT_TRUE(text.ok());
    EXPECT_TRUE(text.value().isNone());
    EXPECT_EQ(delegate->queuedWorkCount(), 1u);
}

TEST_F(ScriptingDoorTest, PropertiesDescribeAndLinkTheProjectListsSelection)
{
    auto& registry = kit::ScriptCommandRegistry::shared();
    auto read = [&](char const* key) { return registry.valueForProperty(key).value().asText().value_or("(not text)"); };
    EXPECT_EQ(read(kTitleOfCurrentSelectionKey), "(Unknown)") << "no main window";
    EXPECT_EQ(read(kLinkToCurrentSelectionKey), "movira2://selectProjects");

    auto website = movira_testing::insertProject(*db, "Website");
    auto design = movira_testing::insertProject(*db, "Design");
    openMainWindow();
    list->fill();
    EXPECT_EQ(read(kLinkToCurrentSelectionKey), "movira2://selectProjects") << "nothing selected";
    list->controller->selectGroupingListItems({ list->element(ProjectList::projectKey(design)), list->element(ProjectList::projectKey(website)) },
        false);
    EXPECT_EQ(read(kLinkToCurrentSelectionKey),
        "movira2://selectProjects/" + std::to_string(website) + "/" + std::to_string(design));
    EXPECT_EQ(read(kTitleOfCurrentSelectionKey), "Website and Design");

    // Opened as a link, it selects the same projects.
    auto link = read(kLinkToCurrentSelectionKey);
    list->controller->selectGroupingListItems({ list->model->allActivitiesElement() }, false);
    delegate->handleSchemeURL(link);
    EXPECT_EQ(read(kLinkToCurrentSelectionKey), link);

    delegate->showOnboardingWindow(true);
    EXPECT_EQ(read(kTitleOfCurrentSelectionKey), "(Unknown)") << "onboarding drops the main window";
    EXPECT_EQ(read(kLinkToCurrentSelectionKey), "movira2://selectProjects");
}

TEST_F(ScriptingDoorTest, AllActivitiesNamesNoProject)
{
    openMainWindow();
    list->fill();
    list->controller->selectGroupingListItems({ list->model->allActivitiesElement() }, false);
    EXPECT_EQ(titleOfCurrentSelection(), "(Unknown)");
    EXPECT_EQ(linkToCurrentSelection(), "movira2://selectProjects");
}

}
