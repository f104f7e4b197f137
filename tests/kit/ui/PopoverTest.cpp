#include "kit/ui/Popover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Event.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "kit/ui/Window.h"

namespace {

using kit::Rect;

class RecordingPopoverDelegate : public kit::PopoverDelegate {
public:
    explicit RecordingPopoverDelegate(std::vector<std::string>& log) : m_log(log) { }
    bool popoverShouldClose(kit::Popover&) override
    {
        m_log.push_back("shouldClose");
        return allowClose;
    }
    void popoverWillShow(kit::Popover& p) override { m_log.push_back(std::string("willShow ") + (p.isShown() ? "shown" : "hidden")); }
    void popoverDidShow(kit::Popover& p) override { m_log.push_back(std::string("didShow ") + (p.isShown() ? "shown" : "hidden")); }
    void popoverWillClose(kit::Popover&) override { m_log.push_back("willClose"); }
    void popoverDidClose(kit::Popover&) override { m_log.push_back("didClose"); }
    bool popoverShouldDetach(kit::Popover&) override { return allowDetach; }
    void popoverDidDetach(kit::Popover&) override { m_log.push_back("didDetach"); }
    bool allowClose = true;
    bool allowDetach = false;

private:
    std::vector<std::string>& m_log;
};

class PopoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = kit::Window::make({ 200, 200, 600, 400 });
        anchor = kit::View::make({ 400, 100, 40, 20 });
        window->contentView()->addSubview(anchor);
        window->makeKeyAndOrderFront();
        editor->setView(kit::View::make({ 0, 0, 300, 150 }));
        popover->setContentViewController(editor);
        popover->setDelegate(delegate);
    }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::vector<std::string> log;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::View> anchor;
    std::shared_ptr<kit::ViewController> editor = std::make_shared<kit::ViewController>();
    std::shared_ptr<kit::Popover> popover = kit::Popover::make();
    std::shared_ptr<RecordingPopoverDelegate> delegate = std::make_shared<RecordingPopoverDelegate>(log);
};

TEST_F(PopoverTest, ShownBelowItsAnchorWithTheDelegateTold)
{
    popover->showRelativeToRect({}, anchor, kit::RectEdge::MinY);
    ASSERT_TRUE(popover->isShown());
    auto frame = popover->contentWindow()->frame();
    // The anchor is at (600, 300) to (640, 320) on the screen.
    EXPECT_EQ(frame, Rect(620 - 150, 300 - kit::Popover::kArrowHeight - 150, 300, 150));
    EXPECT_EQ(log, (std::vector<std::string> { "willShow hidden", "didShow shown" }));
    EXPECT_TRUE(popover->contentWindow()->isKeyWindow());
    EXPECT_TRUE(window->isMainWindow());
    EXPECT_EQ(editor->view()->window(), popover->contentWindow());
    EXPECT_TRUE(kit::Application::shared()->windows() == std::vector<std::shared_ptr<kit::Window>> { window });
}

TEST_F(PopoverTest, EachEdgePlacesThePopoverOnItsSide)
{
    struct Case {
        char const* name;
        kit::RectEdge edge;
        kit::Point origin;
    };
    double gap = kit::Popover::kArrowHeight;
    Case const cases[] = {
        { "above", kit::RectEdge::MaxY, { 470, 320 + gap } },
        { "left", kit::RectEdge::MinX, { 600 - gap - 300, 310 - 75 } },
        { "right", kit::RectEdge::MaxX, { 640 + gap, 310 - 75 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        popover->showRelativeToRect({}, anchor, c.edge);
        EXPECT_EQ(popover->contentWindow()->frame().origin, c.origin);
    }
}

TEST_F(PopoverTest, APopoverIsKeptOnTheScreen)
{
    kit::Screen::setScreens({ kit::Screen::make(Rect(0, 0, 1000, 800), true) });
    window->setFrameOrigin({ 0, 0 });
    anchor->setFrameOrigin({ 0, 0 });
    popover->showRelativeToRect({}, anchor, kit::RectEdge::MinY);
    EXPECT_EQ(popover->contentWindow()->frame().origin, (kit::Point { 0, 0 }));
}

TEST_F(PopoverTest, PerformCloseAsksTheDelegateAndClosingTheAnchorWindowCloses)
{
    popover->showRelativeToRect({}, anchor, kit::RectEdge::MinY);
    log.clear();
    delegate->allowClose = false;
    popover->performClose();
    EXPECT_TRUE(popover->isShown());

    window->close();
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(popover->contentWindow()->isVisible());
    EXPECT_EQ(log, (std::vector<std::string> { "shouldClose", "willClose", "didClose" }));
}

TEST_F(PopoverTest, ADetachedPopoverOutlivesItsAnchorWindow)
{
    popover->showRelativeToRect({}, anchor, kit::RectEdge::MinY);
    EXPECT_FALSE(popover->detach());
    delegate->allowDetach = true;
    log.clear();
    EXPECT_TRUE(popover->detach());
    window->close();
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(log, (std::vector<std::string> { "didDetach" }));
}

// A view that counts the clicks it gets.
class ClickCounter : public kit::View {
public:
    using View::View;
    void mouseDown(kit::Event const&) override { ++clicks; }
    int clicks = 0;
};

TEST_F(PopoverTest, APopoverWindowThatIgnoresTheMouseLetsClicksPass)
{
    auto content = std::make_shared<ClickCounter>(kit::Rect { 0, 0, 300, 150 });
    editor->setView(content);
    popover->showRelativeToRect({}, anchor, kit::RectEdge::MinY);
    auto const& popoverWindow = popover->contentWindow();
    popoverWindow->sendEvent(kit::Event::mouse(kit::EventType::LeftMouseDown, { 10, 10 }));
    EXPECT_EQ(content->clicks, 1);
    popoverWindow->setIgnoresMouseEvents(true);
    popoverWindow->sendEvent(kit::Event::mouse(kit::EventType::LeftMouseDown, { 10, 10 }));
    EXPECT_EQ(content->clicks, 1);
}

TEST_F(PopoverTest, AViewOutsideAWindowCannotAnchorAPopover)
{
    EXPECT_DEATH(popover->showRelativeToRect({}, kit::View::make(), kit::RectEdge::MinY), "in a window");
}

}
