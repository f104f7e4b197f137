#include "frameworks/MoviraUI/UpdateHandler.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Alert.h"

namespace {

class UpdateHandlerTest : public ::testing::Test {
protected:
    ~UpdateHandlerTest() override { UpdateHandler::sharedInstance()->resetForTesting(); }

    static std::shared_ptr<UpdateHandler::PackageManagedUpdater> installedUpdater()
    {
        return std::dynamic_pointer_cast<UpdateHandler::PackageManagedUpdater>(UpdateHandler::sharedInstance()->updater());
    }

    kit::testing::ManualClock m_clock;
    kit::testing::UIEnvironment m_ui;
};

struct RecordingDriver : UpdateHandler::UserDriver {
    std::vector<UpdateHandler::CheckResult> shown;
    void showUpdateCheckResult(UpdateHandler::CheckResult const& result) override { shown.push_back(result); }
};

TEST_F(UpdateHandlerTest, ThisBuildInstallsAnUpdaterWithoutServerAndTheAlertDriver)
{
    auto updater = installedUpdater();
    ASSERT_TRUE(updater);
    EXPECT_FALSE(updater->isConfigured());
    EXPECT_TRUE(updater->canCheckForUpdates());
    EXPECT_TRUE(std::dynamic_pointer_cast<UpdateHandler::AlertUserDriver>(UpdateHandler::sharedInstance()->userDriver()));

    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(updater->lastCheck().has_value());
    EXPECT_FALSE(updater->lastCheck()->userInitiated);
    EXPECT_FALSE(updater->lastCheck()->updateAvailable);
    EXPECT_NE(updater->lastCheck()->message.find("No update server"), std::string::npos);
    EXPECT_EQ(updater->lastCheck()->date, m_clock.now());
}

TEST_F(UpdateHandlerTest, ACheckTheUserAskedForIsAnsweredInAnAlert)
{
    kit::testing::ModalResponder responder;
    responder.answer(kit::testing::AlertAnswer::button(0));
    installedUpdater()->checkForUpdates();
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().messageText, "Check for Updates");
    EXPECT_EQ(responder.last().style, kit::AlertStyle::Informational);
    EXPECT_EQ(responder.last().informativeText, installedUpdater()->lastCheck()->message);
    EXPECT_TRUE(installedUpdater()->lastCheck()->userInitiated);
}

TEST_F(UpdateHandlerTest, TheAnswerGoesToWhicheverDriverIsInstalledAndNowhereWithoutOne)
{
    auto handler = UpdateHandler::sharedInstance();
    auto driver = std::make_shared<RecordingDriver>();
    handler->setUserDriver(driver);
    kit::testing::ModalResponder responder;
    installedUpdater()->checkForUpdates();
    ASSERT_EQ(driver->shown.size(), 1u);
    EXPECT_TRUE(driver->shown[0].userInitiated);
    installedUpdater()->checkForUpdatesInBackground();
    EXPECT_EQ(driver->shown.size(), 1u);

    handler->setUserDriver(nullptr);
    installedUpdater()->checkForUpdates();
    EXPECT_TRUE(installedUpdater()->lastCheck()->userInitiated);
    EXPECT_EQ(responder.count(), 0u);

    handler->setUpdater(nullptr);
    EXPECT_FALSE(handler->updater());
    handler->resetForTesting();
    EXPECT_TRUE(installedUpdater());
    EXPECT_TRUE(handler->userDriver());
}

}
