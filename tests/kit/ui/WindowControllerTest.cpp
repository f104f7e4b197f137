#include "kit/ui/WindowController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

class OnboardingWindowController : public kit::WindowController {
public:
    explicit OnboardingWindowController(std::vector<std::string>& log) : WindowController("OnboardingWindowControllerV2"), m_log(log) { }
    void windowWillLoad() override { m_log.push_back("windowWillLoad"); }
    void windowDidLoad() override { m_log.push_back("windowDidLoad " + window()->title()); }

private:
    std::vector<std::string>& m_log;
};

class WindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Nib::registerNib("OnboardingWindowControllerV2", [this](std::shared_ptr<kit::Object> const&) {
            log.push_back("nib loaded");
            auto window = kit::Window::make({ 0, 0, 600, 400 });
            window->setTitle("Welcome");
            return std::vector<std::shared_ptr<kit::Object>> { window };
        });
    }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::vector<std::string> log;
};

TEST_F(WindowControllerTest, TheWindowLoadsFromItsNibOnFirstUse)
{
    auto controller = std::make_shared<OnboardingWindowController>(log);
    EXPECT_FALSE(controller->isWindowLoaded());
    auto window = controller->window();
    controller->window();
    EXPECT_EQ(log, (std::vector<std::string> { "windowWillLoad", "nib loaded", "windowDidLoad Welcome" }));
    EXPECT_EQ(window->windowController(), controller);
    EXPECT_EQ(window->nextResponder(), controller);
}

TEST_F(WindowControllerTest, ShowWindowMakesItKeyAndCloseClosesIt)
{
    auto controller = std::make_shared<OnboardingWindowController>(log);
    controller->showWindow();
    EXPECT_TRUE(controller->window()->isKeyWindow());
    EXPECT_TRUE(kit::Application::shared()->sendAction("showWindow:", controller, nullptr));
    controller->close();
    EXPECT_FALSE(controller->window()->isVisible());
}

TEST_F(WindowControllerTest, AWindowGivenAtCreationIsNotLoadedAgain)
{
    auto window = kit::Window::make({ 0, 0, 100, 100 });
    auto controller = std::make_shared<kit::WindowController>(window);
    EXPECT_EQ(controller->window(), window);
    EXPECT_EQ(window->windowController(), controller);
    auto content = std::make_shared<kit::ViewController>();
    controller->setContentViewController(content);
    EXPECT_EQ(controller->contentViewController(), content);
}

}
