#include "frameworks/MoviraUI/URLHandler.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/StopOngoingActivityNotification.h"
#include "kit/desktop/AppleEvent.h"
#include "kit/desktop/AppleEventManager.h"
#include "kit/testing/ModalResponder.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;
using Environment = URLHandler::Environment;

namespace {

class URLHandlerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        manager = OngoingTaskActivityManager::create(db, OngoingTaskActivityManager::Mode::tracker);
        writer->setOngoingTaskActivityManager(manager);
    }
    void TearDown() override
    {
        kit::AppleEventManager::shared().resetForTesting();
        DatabaseTest::TearDown();
    }
    void startTimer()
    {
        TaskActivityDescriptor descriptor;
        descriptor.start = kit::Date::now();
        ASSERT_TRUE(manager->startTaskActivity(descriptor).ok());
    }
    std::shared_ptr<OngoingTaskActivityManager> manager;
};

TEST_F(URLHandlerTest, TakesOnlyTheTimerLinksOfItsScheme)
{
    NotificationRecorder startRequests(OngoingTaskActivityManager::kStartTaskRequestedNotification);
    struct Case {
        char const* name;
        std::string url;
        Environment environment;
        bool taken;
        std::size_t startRequestsAfter;
    };
    Case const cases[] = {
        { "start in the tracker", "movira2://startTimer", Environment::helper, true, 1 },
        { "start in other capitals and with a query", "movira2://STARTTIMER?from=script", Environment::helper, true, 2 },
        { "start is the tracker's", "movira2://startTimer", Environment::mainApplication, false, 2 },
        { "another scheme", "movira://startTimer", Environment::helper, false, 2 },
        { "the scheme in capitals", "MOVIRA2://startTimer", Environment::helper, false, 2 },
        { "a route of the program", "movira2://selectProjects/7", Environment::helper, false, 2 },
        { "a longer host", "movira2://startTimerNow", Environment::helper, false, 2 },
        { "not a link", "", Environment::helper, false, 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(URLHandler::handle(c.url, c.environment), c.taken);
        EXPECT_EQ(startRequests.count(), c.startRequestsAfter);
    }
}

TEST_F(URLHandlerTest, StopAsksTheUserFirstThenStopsTheTimerInTheTrackerOrAsksForItInTheMainProgram)
{
    struct Case {
        char const* name;
        Environment environment;
        char const* answer;
        bool stopped;
        int requests;
    };
    Case const cases[] = {
        { "tracker, confirmed", Environment::helper, "Stop Timer", true, 0 },
        { "tracker, cancelled", Environment::helper, "Cancel", false, 0 },
        { "main program, confirmed", Environment::mainApplication, "Stop Timer", true, 1 },
        { "main program, cancelled", Environment::mainApplication, "Cancel", false, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (!manager->hasRunningActivity())
            startTimer();
        int requests = 0;
        kit::DisposeBag observation;
        kit::DistributedNotificationCenter::defaultCenter().addObserver(
            StopOngoingActivityNotification::kNotificationName, [&](kit::Notification const&) { ++requests; }).disposedBy(observation);
        kit::testing::ModalResponder responder;
        responder.answer(kit::testing::AlertAnswer::buttonTitled(c.answer));
        EXPECT_TRUE(URLHandler::handle("movira2://stopTimer", c.environment));
        // The main program's request reaches the tracker's manager through the distributed centre.
        EXPECT_EQ(manager->hasRunningActivity(), !c.stopped);
        EXPECT_EQ(requests, c.requests);
        ASSERT_EQ(responder.count(), 1u);
        EXPECT_EQ(responder.last().messageText, "Stop the running timer?");
    }
}

TEST_F(URLHandlerTest, TheGetURLEventReachesTheHandler)
{
    URLHandler::registerGetURLHandler();
    startTimer();
    kit::testing::ModalResponder responder;
    responder.answer(kit::testing::AlertAnswer::buttonTitled("Stop Timer"));
    auto reply = kit::AppleEventManager::shared().dispatch(kit::AppleEvent::getURL("movira2://stopTimer"));
    ASSERT_TRUE(reply.ok());
    EXPECT_FALSE(reply->parameter(kit::fourCharCode("errn")).has_value());
    EXPECT_FALSE(manager->hasRunningActivity());

    auto ignored = kit::AppleEventManager::shared().dispatch(kit::AppleEvent::getURL("movira2://elsewhere"));
    ASSERT_TRUE(ignored.ok());
    EXPECT_EQ(ignored->parameter(kit::fourCharCode("errn")), kit::Value(kit::kEventNotHandledError));
}

}
