#include "frameworks/MoviraUI/UpdateHandler.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Alert.h"

namespace {

TEST(UpdateHandlerTest, EveryCheckSaysThatNoUpdateServerIsConfigured)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    auto& updater = UpdateHandler::sharedInstance()->updater();
    EXPECT_FALSE(updater.isConfigured());

    updater.checkForUpdatesInBackground();
    ASSERT_TRUE(updater.lastCheck().has_value());
    EXPECT_FALSE(updater.lastCheck()->userInitiated);
    EXPECT_FALSE(updater.lastCheck()->updateAvailable);
    EXPECT_NE(updater.lastCheck()->message.find("No update server"), std::string::npos);
    EXPECT_EQ(updater.lastCheck()->date, clock.now());
}

TEST(UpdateHandlerTest, ACheckTheUserAskedForIsAnsweredInAnAlert)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder responder;
    responder.answer(kit::testing::AlertAnswer::button(0));
    UpdateHandler::sharedInstance()->updater().checkForUpdates();
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().messageText, "Check for Updates");
    EXPECT_EQ(responder.last().informativeText, UpdateHandler::sharedInstance()->updater().lastCheck()->message);
    EXPECT_TRUE(UpdateHandler::sharedInstance()->updater().lastCheck()->userInitiated);
}

}
