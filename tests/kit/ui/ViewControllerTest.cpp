#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Label.h"
#include "kit/ui/Nib.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace {

class RecordingController : public kit::ViewController {
public:
    RecordingController(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) { }
    void loadView() override
    {
        m_log.push_back(m_name + " loadView");
        setView(kit::View::make({ 0, 0, 200, 100 }));
    }
    void viewDidLoad() override { m_log.push_back(m_name + " viewDidLoad"); }
    void viewWillAppear() override { m_log.push_back(m_name + " willAppear"); }
    void viewDidAppear() override { m_log.push_back(m_name + " didAppear"); }
    void viewWillDisappear() override { m_log.push_back(m_name + " willDisappear"); }
    void viewDidDisappear() override { m_log.push_back(m_name + " didDisappear"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class ViewControllerTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::vector<std::string> log;
};

TEST_F(ViewControllerTest, TheViewLoadsOnFirstUseOnly)
{
    auto controller = std::make_shared<RecordingController>("list", log);
    EXPECT_FALSE(controller->isViewLoaded());
    auto view = controller->view();
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(view->viewController(), controller);
    EXPECT_EQ(log, (std::vector<std::string> { "list loadView", "list viewDidLoad" }));
}

TEST_F(ViewControllerTest, AppearanceFollowsTheWindowAndTheViewTree)
{
    auto content = std::make_shared<RecordingController>("content", log);
    auto child = std::make_shared<RecordingController>("child", log);
    auto window = kit::Window::make({ 0, 0, 400, 300 });
    window->setContentViewController(content);
    content->addChild(child);
    content->view()->addSubview(child->view());
    log.clear();

    window->makeKeyAndOrderFront();
    EXPECT_EQ(log, (std::vector<std::string> { "content willAppear", "child willAppear", "content didAppear", "child didAppear" }));
    EXPECT_TRUE(child->isAppeared());

    log.clear();
    child->view()->removeFromSuperview();
    content->view()->addSubview(child->view());
    EXPECT_EQ(log, (std::vector<std::string> { "child willDisappear", "child didDisappear", "child willAppear", "child didAppear" }));

    log.clear();
    window->orderFront();
    EXPECT_TRUE(log.empty());
    window->close();
    EXPECT_EQ(log, (std::vector<std::string> { "content willDisappear", "child willDisappear", "content didDisappear",
                       "child didDisappear" }));
}

TEST_F(ViewControllerTest, AViewAddedToAHiddenWindowAppearsWhenTheWindowShows)
{
    auto controller = std::make_shared<RecordingController>("card", log);
    auto window = kit::Window::make({ 0, 0, 400, 300 });
    window->contentView()->addSubview(controller->view());
    log.clear();
    window->orderFront();
    EXPECT_EQ(log, (std::vector<std::string> { "card willAppear", "card didAppear" }));
}

TEST_F(ViewControllerTest, ChildrenBelongToOneParent)
{
    auto first = std::make_shared<kit::ViewController>();
    auto second = std::make_shared<kit::ViewController>();
    auto child = std::make_shared<kit::ViewController>();
    first->addChild(child);
    second->insertChild(child, 0);
    EXPECT_TRUE(first->children().empty());
    EXPECT_EQ(second->children().front(), child);
    EXPECT_EQ(child->parent(), second);
    child->removeFromParent();
    EXPECT_TRUE(second->children().empty());
    EXPECT_EQ(child->parent(), nullptr);
}

TEST_F(ViewControllerTest, TheViewComesFromTheNibNamedByTheController)
{
    kit::Nib::registerNib("ActivityListController", [](std::shared_ptr<kit::Object> const& owner) {
        auto view = kit::View::make({ 0, 0, 300, 200 });
        view->addSubview(kit::Label::make("No activities"));
        std::static_pointer_cast<kit::ViewController>(owner)->setView(view);
        return std::vector<std::shared_ptr<kit::Object>> { view };
    });
    auto controller = std::make_shared<kit::ViewController>();
    controller->setNibName("ActivityListController");
    EXPECT_EQ(controller->view()->frame().width(), 300);
    EXPECT_EQ(controller->view()->subviews().size(), 1u);

    auto withoutNib = std::make_shared<kit::ViewController>();
    EXPECT_TRUE(withoutNib->view()->subviews().empty());
}

TEST_F(ViewControllerTest, TheRepresentedObjectIsKeptAsGiven)
{
    auto controller = std::make_shared<kit::ViewController>();
    controller->setRepresentedObject(std::string("Project A"));
    EXPECT_EQ(std::any_cast<std::string>(controller->representedObject()), "Project A");
}

}
