#include "kit/ui/Application.h"

#include <gtest/gtest.h>

#include <optional>

#include <string>
#include <vector>

#include "kit/foundation/DispatchQueue.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Window.h"

namespace {

using kit::Application;
using kit::Notification;
using kit::TerminateReply;

// A program's delegate that writes down what it hears, in order.
class RecordingDelegate : public kit::Object, public kit::ApplicationDelegate {
public:
    explicit RecordingDelegate(std::vector<std::string>& log) : m_log(log) { }

    void awakeFromNib() override { m_log.push_back("awakeFromNib"); }
    void applicationWillFinishLaunching(Notification const&) override { m_log.push_back("willFinishLaunching"); }
    void applicationDidFinishLaunching(Notification const&) override { m_log.push_back("didFinishLaunching"); }
    TerminateReply applicationShouldTerminate(Application&) override
    {
        m_log.push_back("shouldTerminate");
        return reply;
    }
    void applicationWillTerminate(Notification const&) override { m_log.push_back("willTerminate"); }
    void applicationOpenFiles(Application& application, std::vector<std::string> const& paths) override
    {
        for (auto const& path : paths)
            m_log.push_back("open " + path);
        if (openReply)
            application.replyToOpenOrPrint(*openReply);
    }
    bool applicationShouldTerminateAfterLastWindowClosed(Application&) override
    {
        m_log.push_back("shouldTerminateAfterLastWindowClosed");
        return quitsAfterLastWindow;
    }

    TerminateReply reply = TerminateReply::Now;
    bool quitsAfterLastWindow = false;
    std::optional<kit::ApplicationDelegateReply> openReply;

private:
    std::vector<std::string>& m_log;
};

class ApplicationTest : public ::testing::Test {
protected:
    // Registers the main interface "MainMenu", whose factory creates the delegate.
    void registerMainInterface()
    {
        kit::Nib::registerNib("MainMenu", [this](std::shared_ptr<kit::Object> const& owner) {
            auto delegate = std::make_shared<RecordingDelegate>(log);
            std::static_pointer_cast<Application>(owner)->setDelegate(delegate);
            created = delegate;
            return std::vector<std::shared_ptr<kit::Object>> { delegate };
        });
        app()->setMainInterfaceName("MainMenu");
    }

    std::shared_ptr<Application> const& app() { return Application::shared(); }
    std::shared_ptr<RecordingDelegate> delegate() { return created.lock(); }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::vector<std::string> log;
    std::weak_ptr<RecordingDelegate> created;
};

TEST_F(ApplicationTest, LaunchGoesThroughTheDocumentedOrder)
{
    registerMainInterface();
    app()->queueAppleEvent([this] { log.push_back("appleEvent 1"); });
    app()->queueAppleEvent([this] {
        log.push_back("appleEvent 2");
        // An event that brings another: it is let through before launching finishes.
        app()->queueAppleEvent([this] { log.push_back("appleEvent 3"); });
    });

    app()->finishLaunching();

    EXPECT_EQ(log, (std::vector<std::string> { "awakeFromNib", "willFinishLaunching", "appleEvent 1", "appleEvent 2", "appleEvent 3",
                       "didFinishLaunching" }));
    EXPECT_TRUE(app()->didFinishLaunching());
    EXPECT_EQ(app()->state(), Application::State::Running);
    // The main interface keeps the delegate it created alive.
    EXPECT_NE(delegate(), nullptr);
}

TEST_F(ApplicationTest, AnAppleEventAfterLaunchIsDispatchedOnTheMainQueue)
{
    registerMainInterface();
    app()->finishLaunching();
    app()->queueAppleEvent([this] { log.push_back("late event"); });
    EXPECT_EQ(log.back(), "didFinishLaunching");
    clock.runUntilIdle();
    EXPECT_EQ(log.back(), "late event");
}

TEST_F(ApplicationTest, AMissingMainInterfaceStopsTheProgram)
{
    app()->setMainInterfaceName("Nowhere");
    EXPECT_DEATH(app()->finishLaunching(), "Unable to load the main interface");
}

TEST_F(ApplicationTest, TerminateRepliesNowLaterAndCancel)
{
    struct Case {
        char const* name;
        TerminateReply reply;
        bool terminated;
    };
    Case const cases[] = {
        { "now", TerminateReply::Now, true },
        { "later", TerminateReply::Later, false },
        { "cancel", TerminateReply::Cancel, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Application::resetForTesting();
        log.clear();
        registerMainInterface();
        app()->finishLaunching();
        delegate()->reply = c.reply;
        app()->terminate();
        EXPECT_EQ(app()->hasTerminated(), c.terminated);
        bool heardWillTerminate = std::find(log.begin(), log.end(), "willTerminate") != log.end();
        EXPECT_EQ(heardWillTerminate, c.terminated);
    }
}

TEST_F(ApplicationTest, AQuitAnsweredLaterEndsOnlyAfterItsReply)
{
    registerMainInterface();
    app()->finishLaunching();
    delegate()->reply = TerminateReply::Later;
    kit::MainQueue::asyncAfter(5, [this] { app()->replyToApplicationShouldTerminate(true); });

    app()->terminate();
    EXPECT_EQ(app()->state(), Application::State::AwaitingTerminateReply);
    // Another quit request while waiting does not ask again.
    app()->terminate();
    clock.advance(4.9);
    EXPECT_FALSE(app()->hasTerminated());
    clock.advance(0.1);
    EXPECT_TRUE(app()->hasTerminated());
    EXPECT_EQ(log, (std::vector<std::string> { "awakeFromNib", "willFinishLaunching", "didFinishLaunching", "shouldTerminate",
                       "willTerminate" }));
}

TEST_F(ApplicationTest, ARefusedReplyKeepsRunningAndTheNextQuitAsksAgain)
{
    registerMainInterface();
    app()->finishLaunching();
    delegate()->reply = TerminateReply::Later;
    app()->terminate();
    app()->replyToApplicationShouldTerminate(false);
    EXPECT_EQ(app()->state(), Application::State::Running);

    delegate()->reply = TerminateReply::Now;
    app()->terminate();
    EXPECT_TRUE(app()->hasTerminated());
    EXPECT_EQ(std::count(log.begin(), log.end(), "shouldTerminate"), 2);
    // A reply that comes after the end changes nothing.
    app()->replyToApplicationShouldTerminate(false);
    EXPECT_TRUE(app()->hasTerminated());
}

TEST_F(ApplicationTest, RunReturnsOnceTerminated)
{
    registerMainInterface();
    kit::MainQueue::asyncAfter(30, [this] { app()->terminate(); });
    EXPECT_EQ(app()->run(), 0);
    EXPECT_TRUE(app()->hasTerminated());
    EXPECT_EQ(log.back(), "willTerminate");
}

TEST_F(ApplicationTest, ClosingTheLastWindowQuitsOnlyAfterTheCloseCallbacksHaveRun)
{
    registerMainInterface();
    app()->finishLaunching();
    delegate()->quitsAfterLastWindow = true;
    auto window = kit::Window::make({ 100, 100, 400, 300 });
    window->makeKeyAndOrderFront();

    window->close();
    EXPECT_FALSE(app()->hasTerminated());
    clock.runUntilIdle();
    EXPECT_TRUE(app()->hasTerminated());
}

// A delegate that opens the next window while the last one closes, as the main program does
// when its onboarding window closes and the main window takes its place.
class ReplacingWindowDelegate : public kit::WindowDelegate {
public:
    void windowWillClose(kit::Window&) override
    {
        next = kit::Window::make({ 0, 0, 200, 200 });
        next->makeKeyAndOrderFront();
    }
    std::shared_ptr<kit::Window> next;
};

TEST_F(ApplicationTest, AWindowOpenedWhileTheLastOneClosesKeepsTheProgramRunning)
{
    registerMainInterface();
    app()->finishLaunching();
    delegate()->quitsAfterLastWindow = true;
    auto replacing = std::make_shared<ReplacingWindowDelegate>();
    auto window = kit::Window::make({ 100, 100, 400, 300 });
    window->setDelegate(replacing);
    window->makeKeyAndOrderFront();

    window->close();
    clock.runUntilIdle();
    EXPECT_FALSE(app()->hasTerminated());
    EXPECT_EQ(app()->keyWindow(), replacing->next);
    EXPECT_EQ(std::count(log.begin(), log.end(), "shouldTerminateAfterLastWindowClosed"), 0);
}

TEST_F(ApplicationTest, ADelegateThatDoesNotQuitAfterTheLastWindowKeepsRunning)
{
    registerMainInterface();
    app()->finishLaunching();
    auto window = kit::Window::make({ 100, 100, 400, 300 });
    window->makeKeyAndOrderFront();
    window->close();
    clock.runUntilIdle();
    EXPECT_FALSE(app()->hasTerminated());
    EXPECT_EQ(std::count(log.begin(), log.end(), "shouldTerminateAfterLastWindowClosed"), 1);
}

TEST_F(ApplicationTest, KeyAndMainStatusPassToTheNextWindowWhenOneCloses)
{
    auto back = kit::Window::make({ 0, 0, 300, 200 });
    auto front = kit::Window::make({ 50, 50, 300, 200 });
    back->makeKeyAndOrderFront();
    front->makeKeyAndOrderFront();
    EXPECT_EQ(app()->keyWindow(), front);
    EXPECT_EQ(app()->orderedWindows(), (std::vector<std::shared_ptr<kit::Window>> { front, back }));

    front->close();
    EXPECT_EQ(app()->keyWindow(), back);
    EXPECT_EQ(app()->mainWindow(), back);
    // A closed window stays in the list while it exists; it is only no longer visible.
    EXPECT_EQ(app()->windows(), (std::vector<std::shared_ptr<kit::Window>> { back, front }));
    front.reset();
    EXPECT_EQ(app()->windows(), (std::vector<std::shared_ptr<kit::Window>> { back }));
}

TEST_F(ApplicationTest, TheTerminateActionReachesTheApplication)
{
    registerMainInterface();
    app()->finishLaunching();
    EXPECT_TRUE(app()->sendAction("terminate:", nullptr, nullptr));
    EXPECT_TRUE(app()->hasTerminated());
}

TEST_F(ApplicationTest, AnOpenFilesRequestReachesTheDelegateAtOnceEvenBeforeLaunch)
{
    auto delegate = std::make_shared<RecordingDelegate>(log);
    app()->setDelegate(delegate);
    app()->openFiles({ "/tmp/a.movirasbackup", "/tmp/notes.txt" });
    EXPECT_EQ(log, (std::vector<std::string> { "open /tmp/a.movirasbackup", "open /tmp/notes.txt" }));
    EXPECT_TRUE(app()->openOrPrintReplies().empty());

    delegate->openReply = kit::ApplicationDelegateReply::Failure;
    app()->openFiles({ "/tmp/b" });
    EXPECT_EQ(app()->openOrPrintReplies(), (std::vector<kit::ApplicationDelegateReply> { kit::ApplicationDelegateReply::Failure }));
}

}
