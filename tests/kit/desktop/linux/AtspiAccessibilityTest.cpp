#include "kit/desktop/linux/AtspiAccessibility.h"

#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include <csignal>
#include <chrono>
#include <deque>
#include <set>

#include "kit/desktop/AXConstants.h"
#include "kit/desktop/linux/X11Desktop.h"
#include "tests/kit/desktop/linux/LinuxDesktopSession.h"

namespace {

using linux_desktop_testing::DesktopSession;

TEST(AtspiRoleTableTest, RolesReadAsTheTextsTheExtractorsCompare)
{
    struct Case {
        int role;
        char const* expected;
    };
    Case const cases[] {
        { ATSPI_ROLE_FRAME, "AXWindow" },
        { ATSPI_ROLE_DIALOG, "AXWindow" },
        { ATSPI_ROLE_PUSH_BUTTON, "AXButton" },
        { ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea" },
        { ATSPI_ROLE_ENTRY, "AXTextField" },
        { ATSPI_ROLE_PANEL, "AXGroup" },
        { ATSPI_ROLE_FILLER, "AXGroup" },
        { ATSPI_ROLE_LABEL, "AXStaticText" },
        { ATSPI_ROLE_SCROLL_PANE, "AXScrollArea" },
        { ATSPI_ROLE_SPLIT_PANE, "AXSplitGroup" },
        { ATSPI_ROLE_TABLE_CELL, "AXCell" },
        { ATSPI_ROLE_APPLICATION, "AXApplication" },
        { ATSPI_ROLE_INVALID, "AXUnknown" },
        { ATSPI_ROLE_LAST_DEFINED, "AXUnknown" },
        { 100000, "AXUnknown" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(kit::axRoleForAtspiRole(c.role), c.expected);
    }
}

class AtspiAccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DesktopSession::missingRequirement({}))
            DesktopSession::enter();
    }

    // The elements of a tree whose role is `role`, breadth first and bounded.
    static std::vector<kit::AXElementRef> elementsWithRole(kit::AXElementRef const& root, std::string const& role)
    {
        std::vector<kit::AXElementRef> found;
        std::deque<kit::AXElementRef> queue { root };
        for (int visited = 0; !queue.empty() && visited < 3000; ++visited) {
            auto element = queue.front();
            queue.pop_front();
            if (element->copyAttributeValue(kit::kAXRoleAttribute).toOptional() == kit::Value(role))
                found.push_back(element);
            auto children = element->copyAttributeValue(kit::kAXChildrenAttribute);
            if (!children.ok())
                continue;
            for (auto const& child : *children.value().arrayPointer())
                queue.push_back(kit::AXElement::fromValue(child));
        }
        return found;
    }

    static std::optional<std::string> title(kit::AXElementRef const& element)
    {
        auto value = element->copyAttributeValue(kit::kAXTitleAttribute);
        return value.ok() ? value.value().asText() : std::nullopt;
    }

    DesktopSession m_session;
};

TEST_F(AtspiAccessibilityTest, TheWidgetFactoryReadsAsWindowAndTitleBarButtons)
{
    SKIP_WITHOUT_DESKTOP_SESSION("openbox", "gtk3-widget-factory", "xterm");
    auto desktop = kit::X11Desktop::open(DesktopSession::display());
    ASSERT_TRUE(desktop.ok());
    auto accessibility = kit::AtspiAccessibility::open();
    ASSERT_TRUE(accessibility.ok()) << accessibility.error().message;
    auto ax = accessibility.value();
    ASSERT_TRUE(ax->enableAssistiveTechnologies().ok());
    EXPECT_TRUE(ax->isProcessTrusted());

    m_session.start("openbox", { "--sm-disable" });
    auto factory = m_session.start("gtk3-widget-factory", {});
    kit::AXElementRef application;
    kit::AXElementRef window;
    std::set<std::string> buttons;
    ASSERT_TRUE(DesktopSession::waitUntil([&] {
        auto found = ax->applicationElement(factory->processIdentifier());
        if (!found.ok())
            return false;
        application = found.value();
        auto main = application->copyAttributeValue(kit::kAXMainWindowAttribute);
        if (!main.ok())
            return false;
        window = kit::AXElement::fromValue(main.value());
        buttons.clear();
        for (auto const& button : elementsWithRole(window, "AXButton")) {
            if (auto name = title(button))
                buttons.insert(*name);
        }
        return buttons.contains("Close");
    }, -1, 20)) << "the widget factory did not register with the accessibility bus";
    for (auto const* expected : { "Minimize", "Maximize", "Close" })
        EXPECT_TRUE(buttons.contains(expected)) << expected;

    EXPECT_EQ(application->copyAttributeValue(kit::kAXRoleAttribute).toOptional(), kit::Value("AXApplication"));
    EXPECT_EQ(application->processIdentifier().toOptional(), factory->processIdentifier());
    EXPECT_EQ(kit::axErrorOf(application->copyAttributeValue(kit::kAXParentAttribute).error()), kit::AXError::NoValue);
    auto children = application->copyAttributeValue(kit::kAXChildrenAttribute);
    ASSERT_TRUE(children.ok());
    bool hasWindow = false;
    for (auto const& child : *children.value().arrayPointer())
        hasWindow |= kit::AXElement::fromValue(child)->copyAttributeValue(kit::kAXRoleAttribute).toOptional() == kit::Value("AXWindow");
    EXPECT_TRUE(hasWindow);
    EXPECT_EQ(window->copyAttributeValue(kit::kAXParentAttribute).toOptional(), application->asValue());
    auto size = window->copyAttributeValue(kit::kAXSizeAttribute);
    ASSERT_TRUE(size.ok());
    EXPECT_GT(size.value().asSize()->width, 100);

    // The element under the middle of the window is one of the window's own.
    auto position = window->copyAttributeValue(kit::kAXPositionAttribute).value().asPoint().value();
    auto hit = application->elementAtPosition({ position.x + 20, position.y + 20 });
    ASSERT_TRUE(hit.ok());
    EXPECT_EQ(hit.value()->processIdentifier().toOptional(), factory->processIdentifier());

    // A program without a tree is not asked again on the next ticks.
    auto xterm = m_session.start("xterm", { "-T", "no tree" });
    auto first = ax->applicationElement(xterm->processIdentifier());
    ASSERT_FALSE(first.ok());
    EXPECT_EQ(kit::axErrorOf(first.error()), kit::AXError::CannotComplete);
    auto calls = ax->callCount();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(ax->applicationElement(xterm->processIdentifier()).ok());
    EXPECT_EQ(ax->callCount(), calls);
}

TEST_F(AtspiAccessibilityTest, OnlyEventsAboutWhatWasReadMoveTheGeneration)
{
    SKIP_WITHOUT_DESKTOP_SESSION("openbox", "gtk3-widget-factory", "xdotool");
    auto accessibility = kit::AtspiAccessibility::open();
    ASSERT_TRUE(accessibility.ok());
    auto ax = accessibility.value();
    ASSERT_TRUE(ax->enableAssistiveTechnologies().ok());
    m_session.start("openbox", { "--sm-disable" });
    auto factory = m_session.start("gtk3-widget-factory", {});
    kit::AXElementRef window;
    std::optional<kit::Size> size;
    ASSERT_TRUE(DesktopSession::waitUntil([&] {
        auto found = ax->applicationElement(factory->processIdentifier());
        if (!found.ok())
            return false;
        auto main = found.value()->copyAttributeValue(kit::kAXMainWindowAttribute);
        if (!main.ok())
            return false;
        window = kit::AXElement::fromValue(main.value());
        auto read = window->copyAttributeValue(kit::kAXSizeAttribute);
        size = read.ok() ? read.value().asSize() : std::nullopt;
        return size.has_value();
    }, -1, 20));
    ASSERT_TRUE(window->generation());

    // The factory's spinner keeps telling where it is; nobody read its place, so those events
    // move nothing, once the window has settled.
    auto generation = ax->generation();
    auto events = ax->eventCount();
    EXPECT_TRUE(DesktopSession::waitUntil([&] {
        (void)ax->applicationElement(factory->processIdentifier());
        if (ax->generation() != generation) {
            generation = ax->generation();
            events = ax->eventCount();
        }
        return ax->eventCount() >= events + 10;
    }, -1, 20)) << "no quiet stretch of ten events";
    EXPECT_EQ(window->generation(), generation);

    // The window's place was read: its new size moves the generation and is read anew. (The
    // factory does not get smaller than the screen.)
    auto resized = kit::runAndCapture(*DesktopSession::findTool("xdotool"), { "getactivewindow", "windowsize", "1400", "780" });
    ASSERT_TRUE(resized.ok() && resized.value().succeeded());
    EXPECT_TRUE(DesktopSession::waitUntil([&] {
        (void)ax->applicationElement(factory->processIdentifier());
        return ax->generation() != generation;
    }, -1, 10));
    EXPECT_TRUE(DesktopSession::waitUntil([&] {
        (void)ax->applicationElement(factory->processIdentifier());
        auto now = window->copyAttributeValue(kit::kAXSizeAttribute);
        return now.ok() && now.value().asSize() != size;
    }, -1, 10));
}

TEST_F(AtspiAccessibilityTest, AnApplicationThatDoesNotAnswerInTimeCannotComplete)
{
    SKIP_WITHOUT_DESKTOP_SESSION("gtk3-widget-factory");
    auto accessibility = kit::AtspiAccessibility::open();
    ASSERT_TRUE(accessibility.ok());
    auto ax = accessibility.value();
    auto factory = m_session.start("gtk3-widget-factory", {});
    kit::AXElementRef window;
    ASSERT_TRUE(DesktopSession::waitUntil([&] {
        auto found = ax->applicationElement(factory->processIdentifier());
        if (!found.ok())
            return false;
        auto main = found.value()->copyAttributeValue(kit::kAXMainWindowAttribute);
        if (main.ok())
            window = kit::AXElement::fromValue(main.value());
        return window != nullptr;
    }, -1, 20));
    ASSERT_TRUE(ax->systemWideElement()->setMessagingTimeout(0.3).ok());

    // A program stopped in the middle of its work answers nothing.
    ASSERT_EQ(kill(factory->processIdentifier(), SIGSTOP), 0);
    // The window's place was never read, so it is asked of the program.
    auto started = std::chrono::steady_clock::now();
    auto size = window->copyAttributeValue(kit::kAXSizeAttribute);
    auto waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    kill(factory->processIdentifier(), SIGCONT);
    ASSERT_FALSE(size.ok());
    EXPECT_EQ(kit::axErrorOf(size.error()), kit::AXError::CannotComplete);
    EXPECT_LT(waited, 3.0);
    // Once it runs again it answers.
    EXPECT_TRUE(DesktopSession::waitUntil([&] { return window->copyAttributeValue(kit::kAXSizeAttribute).ok(); }, -1, 10));
}

TEST_F(AtspiAccessibilityTest, TheSwitchForAssistiveProgramsDecidesTrust)
{
    SKIP_WITHOUT_DESKTOP_SESSION();
    auto accessibility = kit::AtspiAccessibility::open();
    ASSERT_TRUE(accessibility.ok());
    auto set = [](bool on) {
        auto changed = kit::runAndCapture(*DesktopSession::findTool("dbus-send"),
            { "--bus=" + DesktopSession::sessionBus(), "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                std::string("variant:boolean:") + (on ? "true" : "false") });
        ASSERT_TRUE(changed.ok() && changed.value().succeeded());
    };
    set(false);
    EXPECT_FALSE(accessibility.value()->isProcessTrusted());
    set(true);
    EXPECT_TRUE(DesktopSession::waitUntil([&] { return accessibility.value()->isProcessTrusted(); }, -1, 5));
}

}
