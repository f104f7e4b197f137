#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"

#include <gtest/gtest.h>

#include <functional>

#include "frameworks/MoviraUI/NewsletterOnboardingController.h"
#include "frameworks/MoviraUI/StackedElementsViewController.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

struct Report {
    bool completed;
    std::optional<AnalyticsWrapper::Attributes> attributes;
};

class RecordingDelegate final : public OnboardingWindowControllerV2Delegate {
public:
    void onboardingWindowDidClose(OnboardingWindowControllerV2&, bool completed,
        std::optional<AnalyticsWrapper::Attributes> attributes) override
    {
        reports.push_back({ completed, std::move(attributes) });
    }
    std::vector<Report> reports;
};

class Page final : public StackedElementsViewController, public OnboardingWindowControllerV2Element {
public:
    explicit Page(std::string title)
        : StackedElementsViewController({ std::make_shared<TextElement>(std::move(title)) })
    {
    }
};

class OnboardingWindowControllerV2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller = OnboardingWindowControllerV2::create();
        controller->setViewControllers({ std::make_shared<Page>("One"), std::make_shared<Page>("Two"), std::make_shared<Page>("Three") });
        controller->setDelegate(delegate);
        controller->showWindow();
    }

    void clickContinue() { controller->continueButton()->performClick(); }

    kit::testing::ManualClock clock;
    movirauitest::TemporaryHome home;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<OnboardingWindowControllerV2> controller;
};

TEST_F(OnboardingWindowControllerV2Test, EveryWayOfClosingReportsOnceAndOnlyFinishingCompletes)
{
    struct Case {
        char const* name;
        int continues;
        std::function<void(OnboardingWindowControllerV2&)> close;
        bool completed;
    };
    Case const cases[] = {
        { "by code", 0, [](OnboardingWindowControllerV2& c) { c.close(); }, false },
        { "by the user", 1, [](OnboardingWindowControllerV2& c) { c.window()->performClose(); }, false },
        { "by quitting", 1, [](OnboardingWindowControllerV2&) { kit::Application::shared()->terminate(); }, false },
        { "by code on the last page", 2, [](OnboardingWindowControllerV2& c) { c.close(); }, false },
        { "by the finish button", 3, [](OnboardingWindowControllerV2&) { }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::testing::UIEnvironment freshApplication;
        SetUp();
        for (int i = 0; i < c.continues; ++i)
            clickContinue();
        c.close(*controller);
        // Whatever happens afterwards is not reported again.
        controller->close();
        controller->window()->close();
        kit::NotificationCenter::defaultCenter().post(kit::Application::kWillTerminateNotification);
        ASSERT_EQ(delegate->reports.size(), 1u);
        EXPECT_EQ(delegate->reports[0].completed, c.completed);
        EXPECT_EQ(controller->isCompleted(), c.completed);
        EXPECT_FALSE(controller->window()->isVisible());
        ASSERT_TRUE(delegate->reports[0].attributes);
        EXPECT_EQ((*delegate->reports[0].attributes)[OnboardingWindowControllerV2::kPageCountAttribute], kit::Value(3));
        delegate = std::make_shared<RecordingDelegate>();
    }
}

TEST_F(OnboardingWindowControllerV2Test, ThePagesGoForwardAndBackWithFinishOnTheLast)
{
    EXPECT_EQ(controller->currentPageIndex(), 0u);
    EXPECT_EQ(controller->continueButton()->title(), "Continue");
    EXPECT_TRUE(controller->backButton()->isHidden());
    EXPECT_EQ(controller->pageLabel()->stringValue(), "1 of 3");
    clickContinue();
    clickContinue();
    EXPECT_EQ(controller->currentPageIndex(), 2u);
    EXPECT_EQ(controller->continueButton()->title(), "Finish");
    EXPECT_TRUE(controller->currentPage()->view()->window() == controller->window());
    controller->backButton()->performClick();
    EXPECT_EQ(controller->currentPageIndex(), 1u);
    EXPECT_EQ(controller->continueButton()->title(), "Continue");
    EXPECT_FALSE(controller->viewControllers()[2]->view()->superview()) << "only the shown page is in the window";
    EXPECT_TRUE(delegate->reports.empty());
    auto const* element = dynamic_cast<OnboardingWindowControllerV2Element const*>(controller->currentPage().get());
    ASSERT_TRUE(element);
    EXPECT_EQ(element->onboardingWindowController(), controller);
}

TEST_F(OnboardingWindowControllerV2Test, ASinglePageFinishesAtOnceAndTheDefaultPagesEndWithTheNewsletter)
{
    controller->setViewControllers({ std::make_shared<Page>("Only") });
    EXPECT_EQ(controller->continueButton()->title(), "Finish");
    EXPECT_TRUE(controller->pageLabel()->isHidden());
    clickContinue();
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_TRUE(delegate->reports[0].completed);

    auto defaults = OnboardingWindowControllerV2::create()->viewControllers();
    ASSERT_GE(defaults.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<NewsletterOnboardingController>(defaults.back()));
}

}
