#include "kit/ui/Responder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "kit/ui/WindowController.h"

namespace {

constexpr auto kAction = "createTasksFromSelectedActivitiesRequested:";

// Registers kAction on `object` and writes `name` to the log when it arrives.
void answer(kit::Object& object, std::string name, std::vector<std::string>& log)
{
    object.addAction(kAction, [&log, name](std::shared_ptr<kit::Object> const&) { log.push_back(name); });
}

class Delegate : public kit::Object, public kit::ApplicationDelegate, public kit::WindowDelegate { };

// A main window: window controller, window with a delegate, a content view controller whose
// view holds a list view controller's view, which holds a text field.
class ResponderChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = kit::Application::shared();
        app->setDelegate(appDelegate);
        window = kit::Window::make({ 0, 0, 800, 600 });
        window->setDelegate(windowDelegate);
        windowController = std::make_shared<kit::WindowController>();
        windowController->setWindow(window);
        content = std::make_shared<kit::ViewController>();
        window->setContentViewController(content);
        list = std::make_shared<kit::ViewController>();
        content->addChild(list);
        content->view()->addSubview(list->view());
        field = kit::TextField::make("search");
        list->view()->addSubview(field);
        window->makeKeyAndOrderFront();
        ASSERT_TRUE(window->makeFirstResponder(field));
    }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<kit::Application> app;
    std::shared_ptr<Delegate> appDelegate = std::make_shared<Delegate>();
    std::shared_ptr<Delegate> windowDelegate = std::make_shared<Delegate>();
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::WindowController> windowController;
    std::shared_ptr<kit::ViewController> content;
    std::shared_ptr<kit::ViewController> list;
    std::shared_ptr<kit::TextField> field;
    std::vector<std::string> log;
};

TEST_F(ResponderChainTest, TheChainRunsFromTheFirstResponderToTheApplicationDelegate)
{
    std::vector<std::shared_ptr<kit::Object>> expected { field, list->view(), list, content->view(), content, window,
        windowController, windowDelegate, app, appDelegate };
    EXPECT_EQ(app->responderChain(), expected);
}

TEST_F(ResponderChainTest, AnActionWithoutTargetReachesTheFirstResponderThatAnswersIt)
{
    struct Case {
        char const* name;
        std::vector<kit::Object*> answering;
        char const* receiver;
    };
    // Names in chain order; each case lets some of them answer.
    auto objects = std::vector<std::pair<std::string, kit::Object*>> { { "field", field.get() }, { "list", list.get() },
        { "content", content.get() }, { "window", window.get() }, { "windowController", windowController.get() },
        { "windowDelegate", windowDelegate.get() }, { "appDelegate", appDelegate.get() } };
    Case const cases[] = {
        { "the list controller before the window controller", { list.get(), windowController.get() }, "list" },
        { "the window controller", { windowController.get(), appDelegate.get() }, "windowController" },
        { "the window's delegate", { windowDelegate.get(), appDelegate.get() }, "windowDelegate" },
        { "only the application delegate", { appDelegate.get() }, "appDelegate" },
        { "the first responder itself", { field.get(), content.get() }, "field" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        for (auto const& [name, object] : objects) {
            object->removeAction(kAction);
            if (std::find(c.answering.begin(), c.answering.end(), object) != c.answering.end())
                answer(*object, name, log);
        }
        EXPECT_TRUE(app->sendAction(kAction, nullptr, nullptr));
        EXPECT_EQ(log, std::vector<std::string> { c.receiver });
    }
}

TEST_F(ResponderChainTest, AnActionNobodyAnswersIsNotSent)
{
    EXPECT_FALSE(app->sendAction(kAction, nullptr, nullptr));
    EXPECT_EQ(app->targetForAction(kAction), nullptr);
}

TEST_F(ResponderChainTest, AnActionWithATargetGoesToTheTargetAlone)
{
    answer(*list, "list", log);
    auto target = std::make_shared<kit::Object>();
    EXPECT_FALSE(app->sendAction(kAction, target, nullptr));
    answer(*target, "target", log);
    EXPECT_TRUE(app->sendAction(kAction, target, nullptr));
    EXPECT_EQ(log, std::vector<std::string> { "target" });
}

TEST_F(ResponderChainTest, TheSenderArrivesWithTheAction)
{
    std::shared_ptr<kit::Object> received;
    content->addAction(kAction, [&](std::shared_ptr<kit::Object> const& sender) { received = sender; });
    auto button = kit::Button::make("Create", kAction);
    content->view()->addSubview(button);
    button->performClick();
    EXPECT_EQ(received, button);
}

TEST_F(ResponderChainTest, TheKeyWindowComesBeforeTheMainWindow)
{
    // A panel that can be key but not main: its chain comes first, then the main window's.
    class Panel : public kit::Window {
    public:
        Panel() : Window({ 0, 0, 100, 100 }, kit::Window::kDefaultStyle) { }
        bool canBecomeMainWindow() const override { return false; }
    };
    auto panel = std::make_shared<Panel>();
    panel->makeKeyAndOrderFront();
    ASSERT_EQ(app->keyWindow(), panel);
    ASSERT_EQ(app->mainWindow(), window);

    answer(*panel, "panel", log);
    answer(*windowController, "windowController", log);
    app->sendAction(kAction, nullptr, nullptr);
    panel->removeAction(kAction);
    app->sendAction(kAction, nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string> { "panel", "windowController" }));
}

TEST_F(ResponderChainTest, AFirstResponderRemovedFromTheWindowGivesWayToTheWindow)
{
    field->removeFromSuperview();
    EXPECT_EQ(window->firstResponder(), window);
}

TEST(ResponderTest, TryToPerformWalksTheNextResponders)
{
    kit::testing::UIEnvironment ui;
    auto first = std::make_shared<kit::Responder>();
    auto second = std::make_shared<kit::Responder>();
    first->setNextResponder(second);
    int calls = 0;
    second->addAction("copy:", [&](std::shared_ptr<kit::Object> const&) { ++calls; });
    EXPECT_TRUE(first->tryToPerform("copy:", nullptr));
    EXPECT_FALSE(first->tryToPerform("paste:", nullptr));
    EXPECT_EQ(calls, 1);
}

}
