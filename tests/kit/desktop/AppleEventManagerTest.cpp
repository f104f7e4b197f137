#include "kit/desktop/AppleEventManager.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"

namespace kit {
namespace {

class AppleEventManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.setEventHandler(kInternetEventClass, kGetURLEventID, [this](AppleEvent const& event, AppleEvent&) {
            auto url = event.directObject();
            received.push_back(url && url->asText() ? *url->asText() : "(no URL)");
        });
    }
    void TearDown() override { manager.resetForTesting(); }

    testing::ManualClock clock;
    AppleEventManager& manager = AppleEventManager::shared();
    std::vector<std::string> received;
};

TEST_F(AppleEventManagerTest, TheGetURLEventUsesThePlatformsCodes)
{
    EXPECT_EQ(kInternetEventClass, 0x4755524Cu);
    EXPECT_EQ(kDirectObjectKeyword, 0x2D2D2D2Du);
    auto event = AppleEvent::getURL("movira2://showOnboarding");
    EXPECT_EQ(event.eventClass(), kInternetEventClass);
    EXPECT_EQ(event.eventID(), kGetURLEventID);
    EXPECT_EQ(event.directObject(), Value("movira2://showOnboarding"));
    EXPECT_EQ(event.parameter(fourCharCode("fors")), std::nullopt);
}

TEST_F(AppleEventManagerTest, URLsOfTheCommandLineArriveInOrderOnTheMainLoop)
{
    auto urls = AppleEventManager::urlsFromArguments(
        { "/usr/bin/Movira", "movira2://selectProjects/7/42", "--desktop", "workday.json", "/tmp/a:b",
            "movira2://showPreferencePane/general", "mailto:" });
    EXPECT_EQ(urls, (std::vector<std::string> { "movira2://selectProjects/7/42", "movira2://showPreferencePane/general" }));
    manager.postGetURLEvents(urls);
    EXPECT_TRUE(received.empty());
    clock.runUntilIdle();
    EXPECT_EQ(received, urls);
}

TEST_F(AppleEventManagerTest, AnEventWithoutAHandlerIsNotHandled)
{
    manager.removeEventHandler(kInternetEventClass, kGetURLEventID);
    auto reply = manager.dispatch(AppleEvent::getURL("movira2://showOnboarding"));
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.error().code, kEventNotHandledError);
    manager.post(AppleEvent::getURL("movira2://showOnboarding"));
    clock.runUntilIdle();
    EXPECT_TRUE(received.empty());
}

TEST_F(AppleEventManagerTest, ALaterHandlerReplacesTheEarlierOne)
{
    int second = 0;
    manager.setEventHandler(kInternetEventClass, kGetURLEventID, [&](AppleEvent const&, AppleEvent&) { ++second; });
    ASSERT_TRUE(manager.dispatch(AppleEvent::getURL("movira2://x")).ok());
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(received.empty());
}

}
}
