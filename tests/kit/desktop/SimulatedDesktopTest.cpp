#include "kit/desktop/SimulatedDesktop.h"

#include <gtest/gtest.h>

#include <functional>

#include "kit/desktop/AXElement.h"
#include "kit/desktop/PowerAssertions.h"
#include "kit/desktop/SimulatedDesktopFile.h"
#include "kit/desktop/UserInput.h"
#include "kit/desktop/Workspace.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"

namespace kit {
namespace {

constexpr auto kTimelineFile = R"({
  "applications": [
    {"pid": 10, "bundleIdentifier": "com.example.Browser", "accessibility": {"AXChildren": [
      {"id": "tab", "AXRole": "AXWindow", "AXTitle": "Inbox"}]}},
    {"pid": 20, "bundleIdentifier": "com.example.Chat"},
    {"pid": 30, "bundleIdentifier": "com.example.Call", "running": false}
  ],
  "frontmost": 10,
  "timeline": [
    {"at": 60, "frontmost": "com.example.Chat"},
    {"at": 90, "set": {"element": "tab", "attribute": "AXTitle", "value": "Calendar"}},
    {"at": 95, "set": {"element": "tab", "attribute": "AXDocument", "error": "noValue"}},
    {"at": 100, "launch": 30},
    {"at": 110, "takeAssertion": {"pid": 30, "id": "mic", "resources": ["audio-in"], "age": 5}},
    {"at": 120, "userIdle": true},
    {"at": 150, "userIdle": false},
    {"at": 160, "releaseAssertion": {"pid": 30, "id": "mic"}},
    {"at": 170, "frontmost": 30},
    {"at": 180, "quit": 30}
  ]
})";

std::optional<std::string> frontmostBundleIdentifier()
{
    auto front = Workspace::shared().frontmostApplication();
    return front ? front->bundleIdentifier() : std::nullopt;
}

std::string tabTitle()
{
    auto title = AXElement::application(10).value()->copyAttributeValue("AXWindows").value()[std::size_t(0)];
    auto read = AXElement::fromValue(title)->copyAttributeValue("AXTitle");
    return read ? *read.value().asText() : "error";
}

// The handle a reader gets for the element, reached from its application's windows.
AXElementRef handleOf(std::shared_ptr<SimulatedElement> const& window)
{
    auto application = AXElement::application(window->application()->processIdentifier()).value();
    auto windows = application->copyAttributeValue("AXWindows").value();
    for (auto const& entry : *windows.arrayPointer()) {
        auto handle = AXElement::fromValue(entry);
        if (handle->copyAttributeValue("AXTitle").value() == window->attribute("AXTitle"))
            return handle;
    }
    return nullptr;
}

class SimulatedDesktopTest : public ::testing::Test {
protected:
    testing::ManualClock clock;
};

TEST_F(SimulatedDesktopTest, TheTimelineChangesTheDesktopAtTheStatedSeconds)
{
    auto loaded = SimulatedDesktopFile::parse(kTimelineFile, "timeline.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    testing::InstalledDesktop desktop(loaded.value());
    EXPECT_EQ(desktop->timelineDuration(), 180);
    desktop->startTimeline();

    clock.advance(59.9);
    EXPECT_EQ(frontmostBundleIdentifier(), "com.example.Browser");
    clock.advance(0.1);
    EXPECT_EQ(frontmostBundleIdentifier(), "com.example.Chat");

    clock.advance(29.9);
    EXPECT_EQ(tabTitle(), "Inbox");
    clock.advance(0.1);
    EXPECT_EQ(tabTitle(), "Calendar");
    clock.advance(5);
    auto tab = AXElement::fromValue(AXElement::application(10).value()->copyAttributeValue("AXWindows").value()[std::size_t(0)]);
    EXPECT_EQ(axErrorOf(tab->copyAttributeValue("AXDocument").error()), AXError::NoValue);

    clock.advance(5);
    EXPECT_EQ(RunningApplication::withBundleIdentifier("com.example.Call").size(), 1u);
    clock.advance(10);
    auto assertions = PowerAssertions::copyAssertionsByProcess().value();
    ASSERT_EQ(assertions[30].size(), 1u);
    EXPECT_EQ(assertions[30][0]["AssertStartWhen"].asDate(), clock.now().addingTimeInterval(-5));

    clock.advance(10);
    EXPECT_EQ(desktop::secondsSinceLastUserInput(), 0);
    clock.advance(20);
    EXPECT_EQ(desktop::secondsSinceLastUserInput(), 20);
    clock.advance(10);
    EXPECT_EQ(desktop::secondsSinceLastUserInput(), 0);
    clock.advance(10);
    EXPECT_TRUE(PowerAssertions::copyAssertionsByProcess().value().empty());

    clock.advance(10);
    EXPECT_EQ(frontmostBundleIdentifier(), "com.example.Call");
    clock.advance(10);
    // The call program quit: the one in front before it comes back.
    EXPECT_EQ(frontmostBundleIdentifier(), "com.example.Chat");
    EXPECT_TRUE(RunningApplication::withBundleIdentifier("com.example.Call").empty());
    EXPECT_TRUE(desktop->timelineErrors().empty());
}

// Readers keep what they read while an element's generation stays the same, so every change to
// what a read can give must move it, and nothing else should.
TEST_F(SimulatedDesktopTest, TheAccessibilityGenerationMovesWithEveryChangeAReadCouldSee)
{
    auto desktop = SimulatedDesktop::create();
    desktop->install();
    auto browser = desktop->addApplication(10, "com.example.Browser", "Browser");
    desktop->addApplication(20, "com.example.Chat", "Chat");
    auto window = browser->accessibility()->addChild("AXWindow", { { "AXTitle", "Inbox" } }, "tab");
    auto element = AXElement::application(10).value();
    auto generation = [&] { return element->generation().value_or(0); };

    struct Case {
        char const* name;
        std::function<void()> change;
        bool moves;
    };
    Case const cases[] = {
        { "a read", [&] { (void)AXElement::fromValue(element->copyAttributeValue("AXWindows").value()[std::size_t(0)]); }, false },
        { "an attribute set", [&] { window->setAttribute("AXTitle", "Calendar"); }, true },
        { "an attribute error", [&] { window->setAttributeError("AXDocument", AXError::NoValue); }, true },
        { "an attribute removed", [&] { window->removeAttribute("AXDocument"); }, true },
        { "a child added", [&] { window->addChild("AXButton"); }, true },
        { "a child removed", [&] { window->children().front()->removeFromParent(); }, true },
        { "a write the element refuses", [&] { (void)element->setAttributeValue("AXEnhancedUserInterface", Value(true)); }, false },
        { "the program writes the same value", [&] { (void)handleOf(window)->setAttributeValue("AXTitle", Value("Calendar")); }, false },
        { "the program writes another value", [&] { (void)handleOf(window)->setAttributeValue("AXTitle", Value("Mail")); }, true },
        { "another application in front", [&] { (void)desktop->activate(20); }, true },
        { "the same application in front again", [&] { (void)desktop->activate(20); }, false },
        { "the application stops answering", [&] { browser->setAnswers(false); }, true },
        { "the permission taken away", [&] { desktop->setAccessibilityTrusted(false); }, true },
        { "an application quits", [&] { (void)desktop->quit(20); }, true },
        { "it launches again", [&] { (void)desktop->launch(20); }, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = generation();
        c.change();
        EXPECT_EQ(generation() != before, c.moves);
    }
    // Once the desktop is gone, nothing read of it may be kept.
    SimulatedDesktop::uninstall();
    desktop.reset();
    EXPECT_EQ(element->generation(), std::nullopt);
}

TEST_F(SimulatedDesktopTest, AStepThatCannotBeAppliedIsReportedAndTheRestGoesOn)
{
    auto desktop = SimulatedDesktop::create();
    desktop->addApplication(5, "com.example.A", "A");
    desktop->addTimelineStep({ 1, SimulatedDesktop::Quit { 5 } });
    desktop->addTimelineStep({ 2, SimulatedDesktop::Quit { 5 } });
    desktop->addTimelineStep({ 3, SimulatedDesktop::Launch { 5 } });
    testing::InstalledDesktop installed(desktop);
    desktop->startTimeline();
    clock.advance(3);
    ASSERT_EQ(desktop->timelineErrors().size(), 1u);
    EXPECT_EQ(desktop->timelineErrors()[0], "at 2 s: no application runs with the process identifier 5");
    EXPECT_TRUE(desktop->application(5)->isRunning());
}

TEST_F(SimulatedDesktopTest, ComingToTheFrontPostsTheWorkspaceNotificationWithTheApplication)
{
    auto loaded = SimulatedDesktopFile::parse(kTimelineFile, "timeline.json");
    ASSERT_TRUE(loaded.ok());
    testing::InstalledDesktop desktop(loaded.value());
    std::vector<std::string> activated;
    int spaceChanges = 0;
    kit::DisposeBag observations;
    Workspace::shared().notificationCenter().addObserver(kWorkspaceDidActivateApplicationNotification,
        [&](Notification const& n) {
            auto application = RunningApplication::fromValue(n.userInfo[kWorkspaceApplicationKey]);
            activated.push_back(application ? application->bundleIdentifier().value_or("?") : "none");
        }).disposedBy(observations);
    kit::DisposeBag spaceObservations;
    Workspace::shared().notificationCenter().addObserver(kWorkspaceActiveSpaceDidChangeNotification,
        [&](Notification const&) { ++spaceChanges; }).disposedBy(spaceObservations);

    ASSERT_TRUE(desktop->activate(20).ok());
    ASSERT_TRUE(desktop->activate(20).ok());
    ASSERT_TRUE(desktop->quit(20).ok());
    desktop->switchSpace();
    EXPECT_EQ(activated, (std::vector<std::string> { "com.example.Chat", "com.example.Browser" }));
    EXPECT_EQ(spaceChanges, 1);
}

TEST_F(SimulatedDesktopTest, AQuitApplicationIsTerminatedAndANewRunIsANewObject)
{
    auto loaded = SimulatedDesktopFile::parse(kTimelineFile, "timeline.json");
    ASSERT_TRUE(loaded.ok());
    testing::InstalledDesktop desktop(loaded.value());
    auto first = RunningApplication::withProcessIdentifier(20);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->terminate());
    EXPECT_TRUE(first->isTerminated());
    EXPECT_FALSE(first->terminate());
    EXPECT_FALSE(RunningApplication::withProcessIdentifier(20));

    auto second = Workspace::shared().launchApplication("com.example.Chat");
    ASSERT_TRUE(second.ok());
    EXPECT_NE(second.value(), first);
    EXPECT_FALSE(second.value()->isTerminated());
    EXPECT_EQ(Workspace::shared().launchApplication("com.example.Chat").value(), second.value());
}

}
}
