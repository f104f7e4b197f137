#include "frameworks/MoviraUI/SyncLoginController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/SyncAccount.h"
#include "frameworks/MoviraDatabase/SyncCoordinator.h"
#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

class ClosingRecorder final : public OnboardingWindowControllerV2Delegate {
public:
    void onboardingWindowDidClose(OnboardingWindowControllerV2&, bool completed, std::optional<AnalyticsWrapper::Attributes> attributes) override
    {
        closes.push_back(completed);
        lastAttributes = attributes.value_or(AnalyticsWrapper::Attributes {});
    }
    std::vector<bool> closes;
    AnalyticsWrapper::Attributes lastAttributes;
};

class SyncLoginControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::DispatchQueue::setRunsInlineForTesting(true);
        coordinator = SyncCoordinator::create();
        page = std::make_shared<SyncLoginController>(coordinator, "showSyncLoginForm");
        window = OnboardingWindowControllerV2::create();
        window->setViewControllers({ page });
        window->setDelegate(recorder);
        window->showWindow();
    }
    void TearDown() override { kit::DispatchQueue::setRunsInlineForTesting(false); }

    kit::testing::ManualClock clock;
    movirauitest::TemporaryHome home;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<SyncCoordinator> coordinator;
    std::shared_ptr<SyncLoginController> page;
    std::shared_ptr<OnboardingWindowControllerV2> window;
    std::shared_ptr<ClosingRecorder> recorder = std::make_shared<ClosingRecorder>();
};

TEST_F(SyncLoginControllerTest, SigningInThroughTheAccountFinishesTheWindow)
{
    EXPECT_EQ(window->continueButton()->title(), "Not Now");
    page->emailField()->enterText("  ada@example.org ");
    page->signInButton()->performClick();
    EXPECT_TRUE(page->isSigningIn());
    EXPECT_FALSE(page->signIn()) << "one sign-in at a time";
    clock.runUntilIdle();

    EXPECT_TRUE(page->hasSignedIn());
    EXPECT_TRUE(coordinator->syncAccount()->isLoggedIn());
    EXPECT_EQ(coordinator->syncAccount()->getUsername().value(), "ada@example.org");
    EXPECT_EQ(coordinator->getAvailability().value(), SyncCoordinator::Availability::available);
    ASSERT_EQ(recorder->closes, std::vector<bool> { true });
    EXPECT_EQ(recorder->lastAttributes[SyncLoginController::kSignedInAttribute], kit::Value(true));
    EXPECT_EQ(recorder->lastAttributes[SyncLoginController::kAnalyticsContextAttribute], kit::Value("showSyncLoginForm"));
}

TEST_F(SyncLoginControllerTest, AFailedSignInShowsTheReasonAndKeepsThePage)
{
    kit::testing::ModalResponder responder;
    responder.answer(kit::testing::AlertAnswer::button(0));
    page->emailField()->enterText("not an address");
    page->signInButton()->performClick();
    clock.runUntilIdle();

    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().messageText, "Movira could not sign you in.");
    EXPECT_NE(responder.last().informativeText.find("not an address"), std::string::npos) << responder.last().informativeText;
    EXPECT_FALSE(coordinator->syncAccount()->isLoggedIn());
    EXPECT_FALSE(page->hasSignedIn());
    EXPECT_FALSE(page->isSigningIn());
    EXPECT_TRUE(page->signInButton()->isEnabled());
    EXPECT_EQ(page->emailField()->stringValue(), "not an address");
    EXPECT_TRUE(recorder->closes.empty());
    EXPECT_TRUE(window->window()->isVisible());
}

TEST_F(SyncLoginControllerTest, AnUnreachableServiceIsShownToo)
{
    kit::testing::ModalResponder responder;
    responder.answer(kit::testing::AlertAnswer::button(0));
    coordinator->syncAccount()->setCallGateForTesting([](SyncAccount::Call call) -> kit::Status {
        if (call == SyncAccount::Call::logIn)
            return kit::Error("The sync service cannot be reached.");
        return {};
    });
    page->emailField()->enterText("ada@example.org");
    ASSERT_TRUE(page->signIn());
    clock.runUntilIdle();
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().informativeText, "The sync service cannot be reached.");
    EXPECT_FALSE(coordinator->syncAccount()->isLoggedIn());
}

}
