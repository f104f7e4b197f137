#include "kit/desktop/linux/X11Desktop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include <string>

#include "kit/foundation/Process.h"
#include "tests/kit/desktop/linux/LinuxDesktopSession.h"

namespace {

using linux_desktop_testing::DesktopSession;

// A tiny X client of the test's own: a top-level window whose properties the test sets as
// another program might, broken ones included.
class TestClient {
public:
    TestClient()
    {
        m_connection = xcb_connect(DesktopSession::display().c_str(), nullptr);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~TestClient() { xcb_disconnect(m_connection); }

    xcb_window_t createWindow()
    {
        auto window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 10, 20, 300, 200, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        return window;
    }
    void setProperty(xcb_window_t window, std::string const& name, std::string const& type, std::string const& bytes)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), atom(type), 8,
            static_cast<std::uint32_t>(bytes.size()), bytes.data());
    }
    void setCardinal(xcb_window_t window, std::string const& name, std::uint32_t value)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), XCB_ATOM_CARDINAL, 32, 1, &value);
    }
    void map(xcb_window_t window) { xcb_map_window(m_connection, window); }
    void focus(xcb_window_t window) { xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME); }
    void destroy(xcb_window_t window) { xcb_destroy_window(m_connection, window); }
    // Waits until the server has done everything sent so far.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    xcb_atom_t atom(std::string const& name)
    {
        auto* reply = xcb_intern_atom_reply(m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
        auto value = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return value;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
};

class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DesktopSession::missingRequirement({}))
            DesktopSession::enter();
    }

    std::shared_ptr<kit::X11Desktop> openDesktop()
    {
        auto opened = kit::X11Desktop::open(DesktopSession::display());
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
        return opened.ok() ? opened.value() : nullptr;
    }

    std::optional<kit::Value::Dictionary> windowOf(std::int32_t pid)
    {
        for (auto const& entry : m_desktop->copyWindowInfo(kit::WindowListOption::OnScreenOnly)) {
            if (entry[kit::kWindowOwnerPIDKey].asInteger() == pid)
                return entry.asDictionary();
        }
        return std::nullopt;
    }

    std::optional<std::string> frontmostBundleIdentifier()
    {
        auto application = m_desktop->frontmostApplication();
        return application ? application->bundleIdentifier() : std::nullopt;
    }

    // The program of this process (any, when none is given) in front with this bundle identifier.
    bool waitForFrontmost(std::string const& bundleIdentifier, std::shared_ptr<kit::Process> const& process = nullptr)
    {
        return DesktopSession::waitUntil([&] {
            auto front = m_desktop->frontmostApplication();
            return front && front->bundleIdentifier() == bundleIdentifier
                && (!process || front->processIdentifier() == process->processIdentifier());
        }, m_desktop->connection().fileDescriptor());
    }

    void startWindowManager()
    {
        m_session.start("openbox", { "--sm-disable" });
        ASSERT_TRUE(DesktopSession::waitUntil([&] { return m_desktop->hasWindowManager(); },
            m_desktop->connection().fileDescriptor()))
            << "openbox did not start";
    }

    DesktopSession m_session;
    std::shared_ptr<kit::X11Desktop> m_desktop;
};

TEST_F(X11DesktopTest, FrontmostFollowsTheActiveWindowUnderAWindowManager)
{
    SKIP_WITHOUT_DESKTOP_SESSION("openbox", "gtk3-widget-factory", "xterm", "xdotool", "xprop");
    m_desktop = openDesktop();
    ASSERT_TRUE(m_desktop);
    startWindowManager();

    auto factory = m_session.start("gtk3-widget-factory", {});
    ASSERT_TRUE(waitForFrontmost("org.gtk.WidgetFactory", factory)) << frontmostBundleIdentifier().value_or("nothing in front");
    auto front = m_desktop->frontmostApplication();
    EXPECT_EQ(front->processIdentifier(), factory->processIdentifier());
    EXPECT_EQ(front->localizedName(), "Widget Factory");
    EXPECT_EQ(front->executableURL(), std::filesystem::path("/usr/bin/gtk3-widget-factory"));
    // One object for the program for as long as it runs.
    EXPECT_EQ(m_desktop->frontmostApplication(), front);

    auto factoryWindow = windowOf(factory->processIdentifier());
    ASSERT_TRUE(factoryWindow);
    auto number = (*factoryWindow)[kit::kWindowNumberKey].asInteger().value_or(0);
    auto expectedTitle = DesktopSession::xpropName(number);
    EXPECT_FALSE(expectedTitle.empty());
    EXPECT_EQ((*factoryWindow)[kit::kWindowNameKey].asText(), expectedTitle);
    EXPECT_EQ((*factoryWindow)[kit::kWindowIsOnscreenKey].asBool(), true);
    EXPECT_GT((*factoryWindow)[kit::kWindowBoundsKey][kit::kWindowBoundsWidth].asDouble().value_or(0), 100);

    // xterm names its window only in WM_NAME.
    auto xterm = m_session.start("xterm", { "-T", "second client" });
    ASSERT_TRUE(waitForFrontmost("debian-xterm", xterm)) << frontmostBundleIdentifier().value_or("nothing in front");
    EXPECT_EQ(m_desktop->frontmostApplication()->processIdentifier(), xterm->processIdentifier());
    auto xtermWindow = windowOf(xterm->processIdentifier());
    ASSERT_TRUE(xtermWindow);
    EXPECT_EQ((*xtermWindow)[kit::kWindowNameKey].asText(), "second client");
    // Front to back: the terminal is above the widget factory now (the window manager restacks
    // just after it activates).
    EXPECT_TRUE(DesktopSession::waitUntil([&] {
        auto entries = m_desktop->copyWindowInfo(kit::WindowListOption::OnScreenOnly);
        return entries.size() >= 2 && entries[0][kit::kWindowOwnerPIDKey].asInteger() == xterm->processIdentifier();
    }, m_desktop->connection().fileDescriptor()));

    auto activated = kit::runAndCapture(*DesktopSession::findTool("xdotool"), { "windowactivate", std::to_string(number) });
    ASSERT_TRUE(activated.ok());
    EXPECT_TRUE(waitForFrontmost("org.gtk.WidgetFactory")) << frontmostBundleIdentifier().value_or("nothing in front");
    EXPECT_EQ(m_desktop->frontmostApplication(), front);

    // In launch order; the window manager's own windows, if any, may stand between.
    auto running = m_desktop->runningApplications();
    auto position = [&](std::int32_t pid) {
        return std::find_if(running.begin(), running.end(), [&](auto const& a) { return a->processIdentifier() == pid; })
            - running.begin();
    };
    std::string listed;
    for (auto const& application : running)
        listed += application->bundleIdentifier().value_or("?") + " ";
    auto factoryAt = position(factory->processIdentifier());
    auto xtermAt = position(xterm->processIdentifier());
    ASSERT_LT(xtermAt, static_cast<long>(running.size())) << listed;
    EXPECT_LT(factoryAt, xtermAt) << listed;
    EXPECT_EQ(running[factoryAt], front);
    auto terminal = running[xtermAt];
    EXPECT_EQ(terminal->bundleIdentifier(), "debian-xterm");

    DesktopSession::stop(xterm);
    EXPECT_TRUE(DesktopSession::waitUntil([&] {
        auto now = m_desktop->runningApplications();
        return std::find(now.begin(), now.end(), terminal) == now.end();
    }, m_desktop->connection().fileDescriptor()));
    EXPECT_TRUE(terminal->isTerminated());
}

TEST_F(X11DesktopTest, AnUnchangedDesktopCostsOnlyTheIdleQueryPerTick)
{
    SKIP_WITHOUT_DESKTOP_SESSION("openbox", "xterm");
    m_desktop = openDesktop();
    ASSERT_TRUE(m_desktop);
    startWindowManager();
    m_session.start("xterm", { "-T", "quiet" });
    ASSERT_TRUE(waitForFrontmost("debian-xterm"));
    auto tick = [&] {
        (void)m_desktop->frontmostApplication();
        (void)m_desktop->screens();
        (void)m_desktop->copyWindowInfo(kit::WindowListOption::OnScreenOnly | kit::WindowListOption::ExcludeDesktopElements);
        (void)m_desktop->secondsSinceLastUserInput();
    };
    tick();

    auto& x = m_desktop->connection();
    auto before = x.nextSequenceNumber();
    for (int i = 0; i < 100; ++i)
        tick();
    auto after = x.nextSequenceNumber();
    EXPECT_EQ(after - before - 1, 100u);
}

TEST_F(X11DesktopTest, WithoutAWindowManagerTheFocusedTopLevelIsInFront)
{
    SKIP_WITHOUT_DESKTOP_SESSION();
    m_desktop = openDesktop();
    ASSERT_TRUE(m_desktop);
    ASSERT_FALSE(m_desktop->hasWindowManager());

    TestClient client;
    auto window = client.createWindow();
    client.setProperty(window, "WM_CLASS", "STRING", std::string("probe\0Probe\0", 12));
    client.setProperty(window, "WM_NAME", "STRING", "Caf\xE9 probe");
    // A process number any program could claim; the server knows better.
    client.setCardinal(window, "_NET_WM_PID", 1);
    client.map(window);
    client.sync();
    client.focus(window);
    client.sync();

    ASSERT_TRUE(DesktopSession::waitUntil([&] { return m_desktop->frontmostApplication() != nullptr; },
        m_desktop->connection().fileDescriptor()));
    auto front = m_desktop->frontmostApplication();
    EXPECT_EQ(front->processIdentifier(), getpid());
    EXPECT_EQ(front->bundleIdentifier(), "Probe");
    auto entry = windowOf(getpid());
    ASSERT_TRUE(entry);
    EXPECT_EQ((*entry)[kit::kWindowNameKey].asText(), "Café probe");
    EXPECT_EQ((*entry)[kit::kWindowNumberKey].asInteger(), window);
    EXPECT_EQ((*entry)[kit::kWindowBoundsKey][kit::kWindowBoundsX].asDouble(), 10);
    EXPECT_EQ((*entry)[kit::kWindowBoundsKey][kit::kWindowBoundsHeight].asDouble(), 200);

    client.destroy(window);
    client.sync();
    EXPECT_TRUE(DesktopSession::waitUntil([&] { return m_desktop->frontmostApplication() == nullptr; },
        m_desktop->connection().fileDescriptor()));
    EXPECT_TRUE(m_desktop->copyWindowInfo(kit::WindowListOption::All).empty());
}

TEST_F(X11DesktopTest, BrokenTitlesOfOtherProgramsGiveNoValueOrACutOne)
{
    SKIP_WITHOUT_DESKTOP_SESSION();
    m_desktop = openDesktop();
    ASSERT_TRUE(m_desktop);
    TestClient client;
    struct Case {
        char const* name;
        std::string netWMName;
        std::optional<std::string> wmName;
        std::optional<std::size_t> expectedLength;
        std::optional<std::string> expected;
    };
    std::string longTitle(100000, 'a');
    std::string cutInACharacter = std::string(kit::XConnection::kMaximumPropertyBytes - 1, 'b') + "\xC3\xA9";
    Case const cases[] {
        { "not UTF-8 falls back to WM_NAME", "bad \xFF\xFE title", "plain", std::nullopt, "plain" },
        { "not UTF-8 and nothing else", "\xC3\x28", std::nullopt, std::nullopt, std::nullopt },
        { "100,000 characters are cut", longTitle, std::nullopt, kit::XConnection::kMaximumPropertyBytes, std::nullopt },
        { "a cut never splits a character", cutInACharacter, std::nullopt, kit::XConnection::kMaximumPropertyBytes - 1, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = client.createWindow();
        client.setProperty(window, "_NET_WM_NAME", "UTF8_STRING", c.netWMName);
        if (c.wmName)
            client.setProperty(window, "WM_NAME", "STRING", *c.wmName);
        client.map(window);
        client.sync();
        ASSERT_TRUE(DesktopSession::waitUntil([&] { return windowOf(getpid()).has_value(); },
            m_desktop->connection().fileDescriptor()));
        auto entry = *windowOf(getpid());
        auto name = entry[kit::kWindowNameKey].asText();
        if (c.expectedLength) {
            ASSERT_TRUE(name);
            EXPECT_EQ(name->size(), *c.expectedLength);
        } else {
            EXPECT_EQ(name, c.expected);
        }
        client.destroy(window);
        client.sync();
        ASSERT_TRUE(DesktopSession::waitUntil([&] { return !windowOf(getpid()).has_value(); },
            m_desktop->connection().fileDescriptor()));
    }
}

TEST_F(X11DesktopTest, AWindowGoneBeforeItIsReadIsLeftOut)
{
    SKIP_WITHOUT_DESKTOP_SESSION();
    m_desktop = openDesktop();
    ASSERT_TRUE(m_desktop);
    TestClient client;
    auto window = client.createWindow();
    client.map(window);
    client.destroy(window);
    client.sync();
    // The map and the destruction arrive together: the reads of the window fail on the server.
    EXPECT_TRUE(m_desktop->copyWindowInfo(kit::WindowListOption::All).empty());
    EXPECT_EQ(m_desktop->frontmostApplication(), nullptr);
}

TEST_F(X11DesktopTest, TheDisplayIsOneScreenInBottomLeftCoordinates)
{
    SKIP_WITHOUT_DESKTOP_SESSION();
    m_desktop = openDesktop();
    ASSERT_TRUE(m_desktop);
    auto screens = m_desktop->screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frame, kit::Rect(0, 0, 1280, 800));
    EXPECT_EQ(screens[0].backingScaleFactor, 1);
}

TEST_F(X11DesktopTest, IdleTimeGrowsUntilThePointerMoves)
{
    SKIP_WITHOUT_DESKTOP_SESSION("xdotool");
    m_desktop = openDesktop();
    ASSERT_TRUE(m_desktop);
    auto move = [&](int x) {
        auto moved = kit::runAndCapture(*DesktopSession::findTool("xdotool"), { "mousemove", std::to_string(x), "100" });
        ASSERT_TRUE(moved.ok() && moved.value().succeeded());
    };
    move(200);
    ASSERT_TRUE(DesktopSession::waitUntil([&] { return m_desktop->secondsSinceLastUserInput() >= 1.0; }));
    move(400);
    EXPECT_LT(m_desktop->secondsSinceLastUserInput(), 0.5);
}

TEST_F(X11DesktopTest, NoServerOnTheDisplayIsAnError)
{
    auto opened = kit::X11Desktop::open(std::string(":4093"));
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find(":4093"), std::string::npos);
}

}
