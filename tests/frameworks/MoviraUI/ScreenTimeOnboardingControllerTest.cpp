#include "frameworks/MoviraUI/ScreenTimeOnboardingController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"
#include "frameworks/MoviraUI/URLHandler.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Button.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

TEST(ScreenTimeOnboardingControllerTest, TheWhatsNewPageOpensTheIntegrationsPaneThroughTheProgramsLink)
{
    kit::testing::ManualClock clock;
    movirauitest::TemporaryHome home;
    kit::testing::InstalledDesktop desktop;
    kit::testing::UIEnvironment ui;

    auto page = ScreenTimeOnboardingController::makeForWhatsNewScreen();
    ASSERT_TRUE(page);
    auto window = OnboardingWindowControllerV2::create();
    window->setViewControllers({ page });
    window->showWindow();
    page->setUpButton()->performClick();
    EXPECT_EQ(desktop->openedURLs(), std::vector<std::string> { ScreenTimeOnboardingController::kSetUpURL });
    EXPECT_FALSE(URLHandler::handle(ScreenTimeOnboardingController::kSetUpURL, URLHandler::Environment::mainApplication))
        << "the link is the main program's pane route, not a framework link";
    EXPECT_EQ(page->onboardingAnalyticsAttributes()[ScreenTimeOnboardingController::kSetUpOpenedAttribute], kit::Value(true));
}

}
