#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "MoviraHelper/capture/MVInfoExtractor.h"
#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "frameworks/MoviraUI/InfoLogger.h"
#include "kit/desktop/linux/AtspiAccessibility.h"
#include "kit/desktop/linux/X11Desktop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/TemporaryHome.h"
#include "tests/kit/desktop/linux/LinuxDesktopSession.h"

namespace {

using linux_desktop_testing::DesktopSession;

constexpr auto kWidgetFactory = "org.gtk.WidgetFactory";
constexpr auto kXTerm = "debian-xterm";
constexpr auto kXTermTitle = "second client";

// openbox with the widget factory in front, read through the real X11 desktop of this process.
class RealDesktopEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DESKTOP_SESSION("openbox", "gtk3-widget-factory", "xterm", "xdotool", "xprop");
        DesktopSession::enter();
        kit::UserDefaults::setStandardDomainName(HelperPreferences::kDefaultsDomainName);
        auto desktop = kit::X11Desktop::open();
        ASSERT_TRUE(desktop.ok());
        m_desktop = desktop.value();
        m_session.start("openbox", { "--sm-disable" });
        ASSERT_TRUE(waitUntil([&] { return m_desktop->hasWindowManager(); }));
        m_factory = m_session.start("gtk3-widget-factory", {});
        ASSERT_TRUE(waitForFrontmost(kWidgetFactory));
        m_factoryTitle = DesktopSession::xpropName(windowNumberOf(m_factory->processIdentifier()));
        ASSERT_FALSE(m_factoryTitle.empty());
    }

    bool waitUntil(std::function<bool()> const& condition)
    {
        return DesktopSession::waitUntil(condition, m_desktop->connection().fileDescriptor());
    }

    bool waitForFrontmost(std::string const& bundleIdentifier)
    {
        return waitUntil([&] {
            auto front = m_desktop->frontmostApplication();
            return front && front->bundleIdentifier() == bundleIdentifier;
        });
    }

    long long windowNumberOf(std::int32_t pid)
    {
        for (auto const& entry : m_desktop->copyWindowInfo(kit::WindowListOption::OnScreenOnly)) {
            if (entry[kit::kWindowOwnerPIDKey].asInteger() == pid)
                return entry[kit::kWindowNumberKey].asInteger().value_or(0);
        }
        return 0;
    }

    void activate(long long window)
    {
        auto activated = kit::runAndCapture(*DesktopSession::findTool("xdotool"), { "windowactivate", std::to_string(window) });
        ASSERT_TRUE(activated.ok() && activated.value().succeeded());
    }

    kit::testing::TemporaryHome m_home;
    DesktopSession m_session;
    std::shared_ptr<kit::X11Desktop> m_desktop;
    std::shared_ptr<kit::Process> m_factory;
    std::string m_factoryTitle;
};

TEST_F(RealDesktopEndToEndTest, TheCaptureReadsTheFrontmostWindowOfRealPrograms)
{
    auto accessibility = kit::AtspiAccessibility::open();
    ASSERT_TRUE(accessibility.ok());
    ASSERT_TRUE(accessibility.value()->enableAssistiveTechnologies().ok());
    m_desktop->install();
    accessibility.value()->install();

    auto capture = [] {
        auto activity = MVInfoExtractor::currentActivity();
        std::pair<std::optional<std::string>, std::optional<std::string>> read;
        if (activity) {
            read.first = activity->applicationBundleIdentifier();
            read.second = activity->details() ? activity->details()->windowTitle() : std::nullopt;
        }
        return read;
    };
    auto first = capture();
    EXPECT_EQ(first.first, kWidgetFactory);
    EXPECT_EQ(first.second, m_factoryTitle);

    auto xterm = m_session.start("xterm", { "-T", kXTermTitle });
    ASSERT_TRUE(waitForFrontmost(kXTerm));
    auto second = capture();
    EXPECT_EQ(second.first, kXTerm);
    EXPECT_EQ(second.second, kXTermTitle);
    // No accessibility tree: the title comes from the window list, and the terminal's later
    // ticks ask the accessibility bus nothing.
    auto calls = accessibility.value()->callCount();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(capture().second, kXTermTitle);
    EXPECT_EQ(accessibility.value()->callCount(), calls);

    activate(windowNumberOf(m_factory->processIdentifier()));
    ASSERT_TRUE(waitForFrontmost(kWidgetFactory));
    EXPECT_EQ(capture().first, kWidgetFactory);

    kit::AccessibilityBackend::install(nullptr);
    kit::X11Desktop::uninstall();
}

TEST_F(RealDesktopEndToEndTest, TheTrackerRecordsBothProgramsIntoTheDatabase)
{
    // Ticks four times a second, so that a few seconds in front are recorded.
    kit::UserDefaults::standard()->set(InfoLogger::kTrackingIntervalKey, 0.25);
    kit::UserDefaults::standard()->synchronize();
    auto start = kit::Date::now();
    auto launched = kit::Process::launch({ .executable = MOVIRA_HELPER_EXECUTABLE, .arguments = {},
        .environment = DesktopSession::currentEnvironment(), .standardOutput = kit::Process::Stream::Capture,
        .standardError = kit::Process::Stream::Capture });
    ASSERT_TRUE(launched.ok()) << launched.error().message;
    auto tracker = launched.value();

    // The tracker ticks on the real clock: each program stays in front for a few seconds of it.
    auto stayInFront = [&](double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        DesktopSession::waitUntil([&] { return std::chrono::steady_clock::now() >= until || !tracker->isRunning(); });
    };
    stayInFront(3);
    auto xterm = m_session.start("xterm", { "-T", kXTermTitle });
    ASSERT_TRUE(waitForFrontmost(kXTerm));
    stayInFront(3);
    activate(windowNumberOf(m_factory->processIdentifier()));
    ASSERT_TRUE(waitForFrontmost(kWidgetFactory));
    stayInFront(2);

    ASSERT_TRUE(tracker->isRunning()) << tracker->standardError();
    DesktopSession::stop(tracker);
    EXPECT_EQ(tracker->terminationStatus(), 0) << tracker->standardError();

    auto db = PotentiallyMutableDatabase::open(PotentiallyMutableDatabase::defaultPath());
    ASSERT_TRUE(db.ok()) << db.error().message;
    auto recorded = AppActivityWithStrings::fetchInRange(*db.value(), start, kit::Date::now());
    ASSERT_TRUE(recorded.ok()) << recorded.error().message;
    std::vector<std::pair<std::string, std::string>> seen;
    for (auto const& entry : recorded.value())
        seen.emplace_back(entry.application.bundleIdentifier.value_or("?"), entry.activity.windowTitle.value_or("?"));
    auto contains = [&](std::string const& bundleIdentifier, std::string const& title) {
        return std::find(seen.begin(), seen.end(), std::pair(bundleIdentifier, title)) != seen.end();
    };
    EXPECT_TRUE(contains(kWidgetFactory, m_factoryTitle)) << tracker->standardError();
    EXPECT_TRUE(contains(kXTerm, kXTermTitle)) << tracker->standardError();
}

}
