#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UndoManager.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace {

using kit::Rect;
using kit::Window;

class RecordingWindowDelegate : public kit::WindowDelegate {
public:
    explicit RecordingWindowDelegate(std::vector<std::string>& log) : m_log(log) { }
    bool windowShouldClose(Window& w) override
    {
        m_log.push_back(w.title() + " shouldClose");
        return allowClose;
    }
    void windowWillClose(Window& w) override { m_log.push_back(w.title() + " willClose"); }
    void windowDidBecomeKey(Window& w) override { m_log.push_back(w.title() + " becomeKey"); }
    void windowDidResignKey(Window& w) override { m_log.push_back(w.title() + " resignKey"); }
    void windowDidBecomeMain(Window& w) override { m_log.push_back(w.title() + " becomeMain"); }
    void windowDidResignMain(Window& w) override { m_log.push_back(w.title() + " resignMain"); }
    void windowDidResize(Window& w) override { m_log.push_back(w.title() + " resize"); }
    void windowDidMove(Window& w) override { m_log.push_back(w.title() + " move"); }
    bool allowClose = true;

private:
    std::vector<std::string>& m_log;
};

class WindowTest : public ::testing::Test {
protected:
    std::shared_ptr<Window> makeWindow(std::string title, Rect content = { 100, 100, 400, 300 })
    {
        auto window = Window::make(content);
        window->setTitle(std::move(title));
        window->setDelegate(delegate);
        return window;
    }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::vector<std::string> log;
    std::shared_ptr<RecordingWindowDelegate> delegate = std::make_shared<RecordingWindowDelegate>(log);
};

TEST_F(WindowTest, KeyAndMainStatusMoveWithNotifications)
{
    std::vector<std::string> posted;
    kit::DisposeBag observation;
    kit::NotificationCenter::defaultCenter().addObserver("", [&](kit::Notification const& n) {
        if (n.name.starts_with("NSWindowDid"))
            posted.push_back(n.name);
    }).disposedBy(observation);
    auto first = makeWindow("First");
    auto second = makeWindow("Second");
    first->makeKeyAndOrderFront();
    second->makeKeyAndOrderFront();

    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_TRUE(second->isMainWindow());
    EXPECT_FALSE(first->isKeyWindow());
    EXPECT_EQ(log, (std::vector<std::string> { "First becomeKey", "First becomeMain", "First resignKey", "Second becomeKey",
                       "First resignMain", "Second becomeMain" }));
    EXPECT_EQ(posted, (std::vector<std::string> { Window::kDidBecomeKeyNotification, Window::kDidBecomeMainNotification,
                          Window::kDidResignKeyNotification, Window::kDidBecomeKeyNotification, Window::kDidResignMainNotification,
                          Window::kDidBecomeMainNotification }));
}

TEST_F(WindowTest, PerformCloseAsksTheDelegateAndCloseDoesNot)
{
    auto window = makeWindow("Main");
    window->makeKeyAndOrderFront();
    log.clear();
    delegate->allowClose = false;
    window->performClose();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(log, std::vector<std::string> { "Main shouldClose" });

    log.clear();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isKeyWindow());
    EXPECT_EQ(log, (std::vector<std::string> { "Main willClose", "Main resignMain", "Main resignKey" }));
}

TEST_F(WindowTest, AWindowWithoutCloseButtonIgnoresPerformClose)
{
    auto window = Window::make({ 0, 0, 100, 100 }, kit::WindowStyleMask::Titled);
    window->makeKeyAndOrderFront();
    window->performClose();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->standardWindowButton(kit::WindowButton::Close)->isEnabled());
}

TEST_F(WindowTest, TheCloseButtonClosesThroughPerformClose)
{
    auto window = makeWindow("Onboarding");
    window->makeKeyAndOrderFront();
    auto close = window->standardWindowButton(kit::WindowButton::Close);
    close->setHidden(true);
    EXPECT_TRUE(window->standardWindowButton(kit::WindowButton::Close)->isHidden());
    close->performClick();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Window::make({ 0, 0, 10, 10 }, kit::WindowStyleMask::Borderless)->standardWindowButton(kit::WindowButton::Close), nullptr);
}

TEST_F(WindowTest, TheTitleBarSitsAboveTheContent)
{
    auto window = makeWindow("Main", { 100, 100, 400, 300 });
    EXPECT_EQ(window->frame(), Rect(100, 100, 400, 300 + Window::kTitleBarHeight));
    EXPECT_EQ(window->contentView()->frame(), Rect(0, 0, 400, 300));

    window->setFrame({ 0, 0, 600, 428 });
    EXPECT_EQ(window->contentView()->frame(), Rect(0, 0, 600, 400));
    EXPECT_EQ(log, (std::vector<std::string> { "Main resize", "Main move" }));

    window->setStyleMask(window->styleMask() | kit::WindowStyleMask::FullSizeContentView);
    EXPECT_EQ(window->contentView()->frame(), Rect(0, 0, 600, 400));
    EXPECT_EQ(window->frame(), Rect(0, 0, 600, 400));
}

TEST_F(WindowTest, AContentViewControllerSizesTheWindow)
{
    auto controller = std::make_shared<kit::ViewController>();
    controller->setView(kit::View::make({ 0, 0, 520, 360 }));
    auto window = makeWindow("Preferences");
    window->setContentViewController(controller);
    EXPECT_EQ(window->contentView(), controller->view());
    EXPECT_EQ(window->contentRectForFrameRect(window->frame()).size, (kit::Size { 520, 360 }));
    EXPECT_EQ(controller->view()->window(), window);
}

TEST_F(WindowTest, CentringUsesTheVisibleFrameOfTheScreen)
{
    kit::Screen::setScreens({ kit::Screen::make(Rect(0, 0, 1000, 800), true) });
    auto window = makeWindow("Main", { 0, 0, 400, 300 });
    window->center();
    EXPECT_EQ(window->frame().origin, (kit::Point { 300, (776 - 328) / 2.0 }));
}

TEST_F(WindowTest, TheFirstResponderMustAcceptTheRole)
{
    auto window = makeWindow("Main");
    auto plain = kit::View::make();
    window->contentView()->addSubview(plain);
    EXPECT_FALSE(window->makeFirstResponder(plain));
    EXPECT_EQ(window->firstResponder(), window);
}

TEST_F(WindowTest, TheFrameIsSavedUnderItsAutosaveNameAndRestored)
{
    auto home = std::filesystem::temp_directory_path() / ("kit-ui-window-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    ::setenv("MOVIRA_HOME", home.c_str(), 1);
    kit::UserDefaults::resetForTesting();
    kit::UserDefaults::setStandardDomainName("info.quenfold.Movira2");

    {
        auto window = makeWindow("Main");
        EXPECT_TRUE(window->setFrameAutosaveName("MainWindow"));
        EXPECT_FALSE(makeWindow("Other")->setFrameAutosaveName("MainWindow"));
        window->setFrame({ 40, 50, 700, 500 });
    }
    auto reopened = makeWindow("Main");
    EXPECT_TRUE(reopened->setFrameAutosaveName("MainWindow"));
    EXPECT_EQ(reopened->frame(), Rect(40, 50, 700, 500));

    kit::UserDefaults::resetForTesting();
    std::filesystem::remove_all(home);
}

TEST_F(WindowTest, TheUndoManagerComesFromTheDelegateElseTheWindowHasItsOwn)
{
    class Supplying : public kit::WindowDelegate {
    public:
        std::shared_ptr<kit::UndoManager> windowWillReturnUndoManager(Window&) override { return manager; }
        std::shared_ptr<kit::UndoManager> manager;
    };
    auto supplying = std::make_shared<Supplying>();
    auto window = Window::make({ 0, 0, 100, 100 });
    window->setDelegate(supplying);
    auto own = window->undoManager();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(window->undoManager(), own);
    supplying->manager = kit::UndoManager::create();
    EXPECT_EQ(window->undoManager(), supplying->manager);
}

}
