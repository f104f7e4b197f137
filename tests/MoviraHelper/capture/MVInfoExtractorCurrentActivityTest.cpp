#include "MoviraHelper/capture/MVInfoExtractorCurrentActivity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MoviraHelper/capture/ActivityCapture.h"
#include "MoviraHelper/capture/MVInfoExtractor.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/foundation/OnceValue.h"
#include "kit/testing/ManualClock.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"
#include "kit/testing/CountingAccessibilityBackend.h"

namespace {

using Capture = MVInfoExtractorCurrentActivity;
using Statistics = MVInfoExtractorCurrentActivity::Statistics;

constexpr kit::Size kScreenSize { 1440, 900 };
constexpr kit::Size kDocumentSize { 800, 600 };

using ListEntry = kit::SimulatedApplication::Window;

// A window-list entry of its own, or one that follows an accessibility window.
ListEntry listEntry(std::optional<std::string> name, std::optional<kit::Rect> bounds = std::nullopt,
    kit::WindowSharingState sharingState = kit::WindowSharingState::ReadOnly, long long layer = 0)
{
    ListEntry entry;
    entry.name = std::move(name);
    entry.bounds = bounds;
    entry.sharingState = sharingState;
    entry.layer = layer;
    return entry;
}

ListEntry listEntryOf(std::shared_ptr<kit::SimulatedElement> const& element)
{
    ListEntry entry;
    entry.element = element;
    return entry;
}

class MVInfoExtractorCurrentActivityTest : public capture_testing::DesktopTest {
protected:
    MVInfoExtractorCurrentActivityTest()
    {
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        MVInfoExtractor::resetRegistryForTesting();
        m_desktop->setScreenRecordingAllowed(true);
    }
    ~MVInfoExtractorCurrentActivityTest() override
    {
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        MVInfoExtractor::resetRegistryForTesting();
    }

    // A running application brought to the front.
    std::shared_ptr<kit::SimulatedApplication> frontApp(std::optional<std::string> bundleIdentifier,
        std::filesystem::path executable = "/Applications/App.app/Contents/MacOS/App")
    {
        kit::SimulatedApplication::Description description;
        description.processIdentifier = m_nextProcessIdentifier++;
        description.bundleIdentifier = std::move(bundleIdentifier);
        description.name = "App";
        description.executable = std::move(executable);
        auto application = m_desktop->addApplication(std::move(description));
        EXPECT_TRUE(m_desktop->activate(application->processIdentifier()).ok());
        return application;
    }

    // A window of document size, with these attributes over the defaults.
    static std::shared_ptr<kit::SimulatedElement> documentWindow(std::shared_ptr<kit::SimulatedApplication> const& application,
        kit::Value::Dictionary attributes = {})
    {
        attributes.try_emplace(kit::kAXSizeAttribute, kDocumentSize);
        attributes.try_emplace(kit::kAXPositionAttribute, kit::Point { 20, 40 });
        return addWindow(application, std::move(attributes));
    }

    static void setMainWindow(std::shared_ptr<kit::SimulatedApplication> const& application,
        std::shared_ptr<kit::SimulatedElement> const& window)
    {
        application->accessibility()->setAttribute(kit::kAXMainWindowAttribute, window->reference());
    }
    static void setFocusedWindow(std::shared_ptr<kit::SimulatedApplication> const& application,
        std::shared_ptr<kit::SimulatedElement> const& window)
    {
        application->accessibility()->setAttribute(kit::kAXFocusedWindowAttribute, window->reference());
    }

    // An application in front whose main window has this title.
    std::shared_ptr<kit::SimulatedApplication> frontAppWithMainWindow(std::optional<std::string> bundleIdentifier,
        std::string const& title)
    {
        auto application = frontApp(std::move(bundleIdentifier));
        auto window = documentWindow(application, { { kit::kAXTitleAttribute, title } });
        setMainWindow(application, window);
        return application;
    }

    void set(std::string const& key, kit::Value value) { m_home.tracker()->set(key, std::move(value)); }

    // As the tracking loop asks for it, once per tick.
    static std::shared_ptr<MVActivity> capture() { return MVInfoExtractor::currentActivity(); }
    static Statistics const& statistics() { return Capture::statistics(); }
    static std::optional<std::string> windowTitle(MVActivity const& activity) { return activity.details()->windowTitle(); }
    static std::optional<std::string> documentPath(MVActivity const& activity) { return activity.details()->documentPath(); }

    kit::testing::ManualClock m_clock;
};

TEST_F(MVInfoExtractorCurrentActivityTest, NothingIsRecordedWithTrackingOffOrNoApplicationInFront)
{
    EXPECT_EQ(capture(), nullptr);

    frontAppWithMainWindow("com.example.Editor", "Letter");
    set(Capture::kSkipAllTrackingKey, true);
    EXPECT_EQ(capture(), nullptr);
    EXPECT_EQ(statistics(), Statistics {});

    set(Capture::kSkipAllTrackingKey, false);
    auto activity = capture();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(windowTitle(*activity), "Letter");
}

TEST_F(MVInfoExtractorCurrentActivityTest, IgnoredApplicationsYieldNothingAndAreCounted)
{
    struct Case {
        char const* name;
        std::optional<std::string> bundleIdentifier;
        std::filesystem::path executable;
        kit::Value::Dictionary settings;
        bool ignored;
    };
    Case const cases[] = {
        { "the Dock", "com.apple.dock", "/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock", {}, true },
        { "security agent, lower case", "com.apple.securityagent", "/x/SecurityAgent", {}, true },
        { "security agent, as the system spells it", "com.apple.SecurityAgent", "/x/SecurityAgent", {}, true },
        { "last built-in entry", "com.apple.locationmenu", "/x/locationmenu", {}, true },
        { "comparison is case-sensitive", "com.apple.Dock", "/x/Dock", {}, false },
        { "a prefix is no match", "com.apple.dock.extra", "/x/Dock", {}, false },
        { "by executable name", "com.bombich.ccc.helper", "/Library/PrivilegedHelperTools/ccc_helper", {}, true },
        { "by executable name without bundle identifier", std::nullopt, "/usr/local/bin/ccc_helper", {}, true },
        { "executable name must match whole", "com.example.tool", "/usr/local/bin/ccc_helper2", {}, false },
        { "extra bundle identifier", "com.example.secret", "/x/Secret",
            { { Capture::kExtraAlwaysIgnoredApplicationBundleIdentifiersKey, kit::Value::Array { "com.example.secret" } } },
            true },
        { "built-in kept beside the extra ones", "com.apple.dock", "/x/Dock",
            { { Capture::kExtraAlwaysIgnoredApplicationBundleIdentifiersKey, kit::Value::Array { "com.example.secret" } } },
            true },
        { "extra executable name", "com.example.tool", "/opt/tool/bin/backupd",
            { { Capture::kExtraAlwaysIgnoredApplicationExecutableNamesKey, kit::Value::Array { "backupd" } } }, true },
        { "a damaged extra list keeps the built-in one", "com.apple.dock", "/x/Dock",
            { { Capture::kExtraAlwaysIgnoredApplicationBundleIdentifiersKey, "com.example.secret" } }, true },
        { "texts of a mixed extra list count", "com.example.secret", "/x/Secret",
            { { Capture::kExtraAlwaysIgnoredApplicationBundleIdentifiersKey, kit::Value::Array { 7, "com.example.secret" } } },
            true },
        { "an ordinary application", "com.example.Editor", "/x/Editor", {}, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        for (auto const& [key, value] : c.settings)
            set(key, value);
        frontApp(c.bundleIdentifier, c.executable);

        auto activity = capture();
        EXPECT_EQ(activity == nullptr, c.ignored);
        EXPECT_EQ(statistics().numberOfTimesWeHaveSeenAlwaysIgnoredApplications, c.ignored ? 1 : 0);
        EXPECT_EQ(statistics().lastAlwaysIgnoredApplication, c.ignored ? c.bundleIdentifier : std::nullopt);
        for (auto const& [key, value] : c.settings)
            m_home.tracker()->removeObject(key);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, IgnoreListsAreReadOnceAndTheCounterKeepsCounting)
{
    frontApp("com.apple.dock");
    EXPECT_EQ(capture(), nullptr);
    frontApp("com.example.secret");
    set(Capture::kExtraAlwaysIgnoredApplicationBundleIdentifiersKey, kit::Value::Array { "com.example.secret" });
    // The lists were built by the first capture: the new setting waits for the next start.
    EXPECT_NE(capture(), nullptr);
    frontApp("com.apple.loginwindow");
    EXPECT_EQ(capture(), nullptr);

    EXPECT_EQ(statistics().numberOfTimesWeHaveSeenAlwaysIgnoredApplications, 2);
    EXPECT_EQ(statistics().lastAlwaysIgnoredApplication, "com.apple.loginwindow");
}

TEST_F(MVInfoExtractorCurrentActivityTest, EveryListIsBuiltByTheFirstCaptureWhateverThatCaptureDecides)
{
    struct Case {
        char const* name;
        // The first capture since launch, which decides early for a reason of its own.
        std::function<void()> firstCapture;
        // A setting changed after it, which must wait for the next start.
        char const* key;
        std::string bundleIdentifier;
        std::filesystem::path executable;
    };
    Case const cases[] = {
        { "the executable list, when the bundle identifier ignored the first application",
            [this] { frontApp("com.apple.dock"); },
            Capture::kExtraAlwaysIgnoredApplicationExecutableNamesKey, "com.example.Backup", "/opt/backup/bin/backupd" },
        { "the no-window-title list, when accessibility tracking was switched off",
            [this] {
                set(Capture::kSkipAccessibilityTrackingKey, true);
                frontApp("com.example.Editor");
            },
            Capture::kExtraNoWindowTitleApplicationBundleIdentifiersKey, "com.example.Game", "/x/Game" },
        { "the no-accessibility list, when accessibility was not trusted",
            [this] {
                m_desktop->setAccessibilityTrusted(false);
                frontApp("com.example.Editor");
            },
            MVInfoExtractor::kExtraNoAccessibilityApplicationBundleIdentifiersKey, "com.example.Heavy", "/x/Heavy" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        MVInfoExtractor::resetRegistryForTesting();
        c.firstCapture();
        (void)capture();
        m_home.tracker()->removeObject(Capture::kSkipAccessibilityTrackingKey);
        m_desktop->setAccessibilityTrusted(true);
        set(c.key, kit::Value::Array { c.bundleIdentifier, c.executable.filename().string() });

        auto application = frontApp(c.bundleIdentifier, c.executable);
        setMainWindow(application, documentWindow(application, { { kit::kAXTitleAttribute, "From accessibility" } }));
        application->addWindow(listEntry("From the list"));
        auto activity = capture();
        EXPECT_NE(activity, nullptr);
        EXPECT_EQ(activity ? windowTitle(*activity) : std::nullopt, "From accessibility");
        m_home.tracker()->removeObject(c.key);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, TheMainWindowWinsAndTheFocusedWindowFillsWhatIsMissing)
{
    struct Window {
        std::optional<std::string> title;
        std::optional<std::string> document;
    };
    struct Case {
        char const* name;
        std::optional<Window> main;
        std::optional<Window> focused;
        std::optional<std::string> expectedTitle;
        std::optional<std::string> expectedDocument;
        std::size_t expectedWindows;
    };
    Case const cases[] = {
        { "main window wins", Window { "Main", "/main.txt" }, Window { "Focused", "/focused.txt" }, "Main", "/main.txt", 2 },
        { "focused fills the document", Window { "Main", std::nullopt }, Window { "Focused", "/focused.txt" }, "Main",
            "/focused.txt", 2 },
        { "focused fills the title", Window { std::nullopt, "/main.txt" }, Window { "Focused", "/focused.txt" }, "Focused",
            "/main.txt", 2 },
        { "only a focused window", std::nullopt, Window { "Focused", "/focused.txt" }, "Focused", "/focused.txt", 1 },
        { "only a main window", Window { "Main", "/main.txt" }, std::nullopt, "Main", "/main.txt", 1 },
        { "neither has a title", Window { std::nullopt, std::nullopt }, Window { std::nullopt, std::nullopt }, std::nullopt,
            std::nullopt, 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto application = frontApp("com.example.Editor");
        m_desktop->setScreenRecordingAllowed(false); // no window-list names to fall back on
        auto make = [&](Window const& wanted) {
            kit::Value::Dictionary attributes;
            if (wanted.title)
                attributes[kit::kAXTitleAttribute] = *wanted.title;
            if (wanted.document)
                attributes[kit::kAXDocumentAttribute] = *wanted.document;
            return documentWindow(application, std::move(attributes));
        };
        if (c.main)
            setMainWindow(application, make(*c.main));
        if (c.focused)
            setFocusedWindow(application, make(*c.focused));

        auto activity = capture();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(windowTitle(*activity), c.expectedTitle);
        EXPECT_EQ(documentPath(*activity), c.expectedDocument);
        ASSERT_TRUE(activity->accessibilityWindows().has_value());
        EXPECT_EQ(activity->accessibilityWindows()->size(), c.expectedWindows);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, MainAndFocusedWindowCountOnceWhenTheyShareAnIdentifier)
{
    struct Case {
        char const* name;
        bool sameElement;
        std::optional<std::string> mainIdentifier;
        std::optional<std::string> focusedIdentifier;
        std::size_t expectedWindows;
    };
    Case const cases[] = {
        { "one window without identifier counts twice", true, std::nullopt, std::nullopt, 2 },
        { "one window with an identifier counts once", true, "doc-1", "doc-1", 1 },
        { "two windows sharing an identifier count once", false, "doc-1", "doc-1", 1 },
        { "two windows with different identifiers", false, "doc-1", "doc-2", 2 },
        { "only one has an identifier", false, "doc-1", std::nullopt, 2 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto application = frontApp("com.example.Editor");
        kit::Value::Dictionary mainAttributes { { kit::kAXTitleAttribute, "Main" } };
        if (c.mainIdentifier)
            mainAttributes[kit::kAXIdentifierAttribute] = *c.mainIdentifier;
        auto main = documentWindow(application, mainAttributes);
        auto focused = main;
        if (!c.sameElement) {
            kit::Value::Dictionary focusedAttributes { { kit::kAXTitleAttribute, "Focused" } };
            if (c.focusedIdentifier)
                focusedAttributes[kit::kAXIdentifierAttribute] = *c.focusedIdentifier;
            focused = documentWindow(application, focusedAttributes);
        }
        setMainWindow(application, main);
        setFocusedWindow(application, focused);

        auto activity = capture();
        ASSERT_NE(activity, nullptr);
        ASSERT_TRUE(activity->accessibilityWindows().has_value());
        EXPECT_EQ(activity->accessibilityWindows()->size(), c.expectedWindows);
        EXPECT_EQ(windowTitle(*activity), "Main");
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, ASheetStandsForTheWindowThatOwnsIt)
{
    struct Case {
        char const* name;
        std::size_t sheetDepth; // sheets nested in the window, the innermost being the main window
        std::optional<std::string> expectedTitle;
    };
    Case const cases[] = {
        { "a sheet of the window", 1, "Budget.numbers" },
        { "a sheet on a sheet", 2, "Budget.numbers" },
        // A tree that deep is broken; the walk gives up rather than follow it.
        { "an absurdly deep chain of sheets", 70, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto application = frontApp("com.example.Numbers");
        m_desktop->setScreenRecordingAllowed(false);
        auto window = documentWindow(application,
            { { kit::kAXTitleAttribute, "Budget.numbers" }, { kit::kAXDocumentAttribute, "/Users/a/Budget.numbers" } });
        auto sheet = window;
        for (std::size_t level = 0; level < c.sheetDepth; ++level)
            sheet = sheet->addChild(kit::kAXSheetRole, { { kit::kAXTitleAttribute, "Save" } });
        setMainWindow(application, sheet);

        auto activity = capture();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(windowTitle(*activity), c.expectedTitle);
        EXPECT_EQ(documentPath(*activity),
            c.expectedTitle ? std::optional<std::string>("/Users/a/Budget.numbers") : std::nullopt);
        // The window was read, even when the sheet did not lead to it.
        EXPECT_TRUE(statistics().hasSuccessfullyFetchedAccessibilityWindow);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, FullScreenFromTheFlagOrTheSizeOfAScreenButFinderOnlyByItsFlag)
{
    m_desktop->addScreen({ kit::Rect(1440, 0, 2560, 1440) });
    struct Case {
        char const* name;
        std::string bundleIdentifier;
        std::optional<kit::Value> fullScreenFlag;
        kit::Size size;
        bool expected;
    };
    Case const cases[] = {
        { "flag set", "com.example.Editor", kit::Value(true), kDocumentSize, true },
        { "flag cleared", "com.example.Editor", kit::Value(false), kDocumentSize, false },
        { "no flag", "com.example.Editor", std::nullopt, kDocumentSize, false },
        { "flag of another type", "com.example.Editor", kit::Value("yes"), kDocumentSize, false },
        { "as large as the first screen", "com.example.Editor", std::nullopt, kScreenSize, true },
        { "as large as the second screen", "com.example.Editor", kit::Value(false), kit::Size { 2560, 1440 }, true },
        { "one point short of the screen", "com.example.Editor", std::nullopt, kit::Size { 1440, 899 }, false },
        { "Finder as large as a screen", "com.apple.finder", kit::Value(false), kScreenSize, false },
        { "Finder with its flag", "com.apple.finder", kit::Value(true), kScreenSize, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto application = frontApp(c.bundleIdentifier);
        kit::Value::Dictionary attributes { { kit::kAXTitleAttribute, "Window" }, { kit::kAXSizeAttribute, c.size } };
        if (c.fullScreenFlag)
            attributes["AXFullScreen"] = *c.fullScreenFlag;
        auto window = documentWindow(application, attributes);
        setMainWindow(application, window);

        auto activity = capture();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(activity->isFullscreen(), c.expected);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, TheWindowListGivesTheTitleWhenAccessibilityGaveNone)
{
    struct Case {
        char const* name;
        std::string bundleIdentifier;
        std::vector<ListEntry> entries;
        bool otherApplicationInFrontOfTheList;
        std::optional<std::string> expectedTitle;
        bool expectedFullscreen;
    };
    auto const documentBounds = kit::Rect(kit::Point { 20, 40 }, kDocumentSize);
    auto const screenBounds = kit::Rect(kit::Point { 0, 0 }, kScreenSize);
    Case const cases[] = {
        { "front window's name", "com.example.Editor",
            { listEntry("Letter", documentBounds), listEntry("Notes", documentBounds) },
            false, "Letter", false },
        { "unshared window skipped", "com.example.Editor",
            { listEntry("Secret", documentBounds, kit::WindowSharingState::None),
                listEntry("Letter", documentBounds) },
            false, "Letter", false },
        { "start-up window skipped", "com.example.Editor",
            { listEntry("Activity window for Editor", documentBounds),
                listEntry("Letter", documentBounds) },
            false, "Letter", false },
        { "empty name passed over", "com.example.Editor",
            { listEntry("", documentBounds), listEntry("Letter", documentBounds) }, false,
            "Letter", false },
        { "other programs' windows are not ours", "com.example.Editor", { listEntry("Letter", documentBounds) },
            true, "Letter", false },
        { "no window at all", "com.example.Editor", {}, true, std::nullopt, false },
        { "a window as large as the screen is full screen", "com.example.Editor",
            { listEntry("Letter", documentBounds), listEntry("Film", screenBounds) }, false,
            "Letter", true },
        { "an unnamed window as large as the screen too", "com.example.Editor",
            { listEntry(std::nullopt, screenBounds), listEntry("Letter", documentBounds) }, false, "Letter", true },
        { "a Finder window as large as the screen is not", "com.apple.finder",
            { listEntry("Documents", screenBounds) }, false, "Documents", false },
        { "a window without bounds", "com.example.Editor", { listEntry("Letter") }, false, "Letter", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherApplicationInFrontOfTheList) {
            auto other = frontApp("com.example.Other");
            // A floating window, so that it comes first in the list.
            other->addWindow(listEntry("Other's window", screenBounds, kit::WindowSharingState::ReadOnly, 3));
        }
        // No main or focused window through the accessibility interface.
        auto application = frontApp(c.bundleIdentifier);
        for (auto const& entry : c.entries)
            application->addWindow(entry);

        auto activity = capture();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(windowTitle(*activity), c.expectedTitle);
        EXPECT_EQ(activity->isFullscreen(), c.expectedFullscreen);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, TheWindowListIsNotReadWhenATitleWasFoundOrWhenSwitchedOff)
{
    auto const screenBounds = kit::Rect(kit::Point { 0, 0 }, kScreenSize);
    auto application = frontAppWithMainWindow("com.example.Editor", "From accessibility");
    application->addWindow(listEntry("From the list", screenBounds));
    auto activity = capture();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(windowTitle(*activity), "From accessibility");
    EXPECT_FALSE(activity->isFullscreen());

    // An empty title read through accessibility is still a title: the list is not consulted.
    auto untitled = frontAppWithMainWindow("com.example.Viewer", "");
    untitled->addWindow(listEntry("From the list", screenBounds));
    activity = capture();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(windowTitle(*activity), "");
    EXPECT_FALSE(activity->isFullscreen());

    set(Capture::kSkipWindowTitleExtractionKey, true);
    auto listed = frontApp("com.example.Listed");
    listed->addWindow(listEntry("From the list", screenBounds));
    activity = capture();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(windowTitle(*activity), std::nullopt);
    EXPECT_FALSE(activity->isFullscreen());
}

TEST_F(MVInfoExtractorCurrentActivityTest, ACaptureWithAccessibilityNotTrustedTakesTheTitleFromTheWindowList)
{
    enum class Before { Nothing, ACaptureWithoutWindows, ASuccessfulCapture };
    struct Case {
        char const* name;
        Before before;
    };
    Case const cases[] = {
        { "first capture since launch", Before::Nothing },
        { "after a capture that found no window", Before::ACaptureWithoutWindows },
        { "after a successful capture", Before::ASuccessfulCapture },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        m_desktop->setAccessibilityTrusted(true);
        if (c.before == Before::ACaptureWithoutWindows)
            frontApp("com.example.Empty");
        if (c.before == Before::ASuccessfulCapture)
            frontAppWithMainWindow("com.example.Editor", "Letter");
        if (c.before != Before::Nothing) {
            ASSERT_NE(capture(), nullptr);
        }
        auto const before = statistics();

        m_desktop->setAccessibilityTrusted(false);
        auto application = frontApp("com.example.Numbers");
        auto window = documentWindow(application, { { kit::kAXTitleAttribute, "Budget.numbers — Edited" } });
        setMainWindow(application, window);
        application->addWindow(listEntryOf(window));
        m_clock.advance(60);

        auto activity = capture();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(windowTitle(*activity), "Budget.numbers");
        EXPECT_FALSE(activity->accessibilityWindows().has_value());
        EXPECT_EQ(statistics(), before);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, ApplicationsWithoutAccessibilityAreReadFromTheWindowListOnly)
{
    struct Case {
        char const* name;
        std::string bundleIdentifier;
        bool readsAccessibility;
    };
    Case const cases[] = {
        { "a built-in application without accessibility", "com.mathworks.matlab", false },
        { "a web application of Brave", "com.brave.Browser.app.mail", false },
        { "Brave itself", "com.brave.Browser", true },
        { "an ordinary application", "com.example.Editor", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        auto application = frontApp(c.bundleIdentifier);
        auto window = documentWindow(application, { { kit::kAXTitleAttribute, "From accessibility" } });
        setMainWindow(application, window);
        application->addWindow(listEntry("From the list"));

        auto activity = capture();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(windowTitle(*activity), c.readsAccessibility ? "From accessibility" : "From the list");
        EXPECT_EQ(activity->accessibilityWindows().has_value(), c.readsAccessibility);
        EXPECT_EQ(statistics().hasEnteredAccessibilityBranchAtAll, c.readsAccessibility);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, TheTrackerItselfGetsOnlyItsApplicationWithoutAnyAccessibilityCall)
{
    struct Case {
        char const* name;
        std::string bundleIdentifier;
        kit::Value::Dictionary settings;
    };
    Case const cases[] = {
        { "the tracker", "info.quenfold.MoviraHelper", {} },
        { "the tracker under its other identifier", "info.quenfold.Movira-parvex.MoviraHelper", {} },
        { "a game", "com.blizzard.Starcraft", {} },
        { "an extra entry", "com.example.Game",
            { { Capture::kExtraNoWindowTitleApplicationBundleIdentifiersKey, kit::Value::Array { "com.example.Game" } } } },
        { "accessibility tracking switched off", "com.example.Editor", { { Capture::kSkipAccessibilityTrackingKey, true } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        for (auto const& [key, value] : c.settings)
            set(key, value);
        auto application = frontAppWithMainWindow(c.bundleIdentifier, "Preferences*");
        application->addWindow(listEntry("Preferences*"));
        set(Capture::kShouldRequestScreenCaptureAccessKey, true);
        m_desktop->setScreenRecordingAllowed(false);
        auto counting = capture_testing::CountingAccessibilityBackend::installOver(m_desktop);

        auto activity = capture();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(activity->applicationBundleIdentifier(), c.bundleIdentifier);
        EXPECT_EQ(windowTitle(*activity), std::nullopt);
        EXPECT_FALSE(activity->accessibilityWindows().has_value());
        EXPECT_EQ(counting->counts().total(), 0);
        EXPECT_EQ(m_desktop->screenRecordingRequestCount(), 0);
        EXPECT_EQ(statistics(), Statistics {});

        m_desktop->install();
        m_desktop->setScreenRecordingAllowed(true);
        for (auto const& [key, value] : c.settings)
            m_home.tracker()->removeObject(key);
        m_home.tracker()->removeObject(Capture::kShouldRequestScreenCaptureAccessKey);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, ASuccessfulWindowReadIsRecordedWithItsTime)
{
    auto application = frontApp("com.example.Editor");
    ASSERT_NE(capture(), nullptr); // no window
    ASSERT_NE(capture(), nullptr);
    EXPECT_EQ(statistics().unsuccessfulWindowFetchesSinceLastSuccessful, 2);
    EXPECT_FALSE(statistics().hasSuccessfullyUsedAccessibility);

    m_clock.advance(30);
    setMainWindow(application, documentWindow(application));
    auto activity = capture();
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(statistics().hasEnteredAccessibilityBranchAtAll);
    EXPECT_TRUE(statistics().hasSuccessfullyFetchedAccessibilityApplication);
    EXPECT_TRUE(statistics().hasSuccessfullyFetchedAccessibilityWindow);
    EXPECT_EQ(statistics().lastSuccessfulAccessibilityWindowFetch, m_clock.now());
    EXPECT_EQ(statistics().unsuccessfulWindowFetchesSinceLastSuccessful, 0);
    // A window without title or document proves nothing about reading them.
    EXPECT_FALSE(statistics().hasSuccessfullyUsedAccessibility);

    struct Case {
        char const* name;
        kit::Value::Dictionary attributes;
    };
    Case const cases[] = {
        { "by a title", { { kit::kAXTitleAttribute, "Letter" } } },
        { "by a document", { { kit::kAXDocumentAttribute, "/Users/a/Letter.txt" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        auto used = frontApp("com.example.Editor");
        setMainWindow(used, documentWindow(used, c.attributes));
        ASSERT_NE(capture(), nullptr);
        EXPECT_TRUE(statistics().hasSuccessfullyUsedAccessibility);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, ACaptureWithoutWindowsRecordsTheApplicationAndTheError)
{
    struct Case {
        char const* name;
        std::optional<std::string> bundleIdentifier;
        std::function<void(kit::SimulatedApplication&)> prepare;
        std::int64_t expectedError;
    };
    Case const cases[] = {
        { "no window attributes", "com.example.Editor", [](kit::SimulatedApplication&) { },
            static_cast<std::int64_t>(kit::AXError::AttributeUnsupported) },
        { "no main window at the moment", "com.example.Editor",
            [](kit::SimulatedApplication& application) {
                application.accessibility()->setAttribute(kit::kAXMainWindowAttribute, kit::Value());
            },
            static_cast<std::int64_t>(kit::AXError::NoValue) },
        { "main window is not an element", "com.example.Editor",
            [](kit::SimulatedApplication& application) {
                application.accessibility()->setAttribute(kit::kAXMainWindowAttribute, "Letter");
            },
            1 },
        { "an application that does not answer", "com.example.Busy",
            [](kit::SimulatedApplication& application) { application.setAnswers(false); },
            static_cast<std::int64_t>(kit::AXError::CannotComplete) },
        { "without bundle identifier", std::nullopt, [](kit::SimulatedApplication&) { },
            static_cast<std::int64_t>(kit::AXError::AttributeUnsupported) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        auto application = frontApp(c.bundleIdentifier);
        c.prepare(*application);

        auto activity = capture();
        ASSERT_NE(activity, nullptr);
        ASSERT_TRUE(activity->accessibilityWindows().has_value());
        EXPECT_TRUE(activity->accessibilityWindows()->empty());
        EXPECT_TRUE(statistics().hasSuccessfullyFetchedAccessibilityApplication);
        EXPECT_FALSE(statistics().hasSuccessfullyFetchedAccessibilityWindow);
        EXPECT_EQ(statistics().lastApplicationWithoutWindow, c.bundleIdentifier);
        EXPECT_EQ(statistics().unsuccessfulWindowFetchesSinceLastSuccessful, 1);
        EXPECT_EQ(statistics().lastWindowFetchError, c.expectedError);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, OurOwnProgramsDoNotCountAsAWindowFetchButAnUnidentifiedApplicationDoes)
{
    struct Case {
        char const* name;
        std::optional<std::string> bundleIdentifier;
        bool counts;
    };
    Case const cases[] = {
        { "the main program", "info.quenfold.Movira2", false },
        { "an application without bundle identifier", std::nullopt, true },
        { "an ordinary application", "com.example.Editor", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        frontAppWithMainWindow(c.bundleIdentifier, "Window");
        auto activity = capture();
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(windowTitle(*activity), "Window");
        EXPECT_EQ(statistics().hasSuccessfullyFetchedAccessibilityWindow, c.counts);
        EXPECT_EQ(statistics().lastSuccessfulAccessibilityWindowFetch.has_value(), c.counts);
        EXPECT_EQ(statistics().unsuccessfulWindowFetchesSinceLastSuccessful, 0);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, TheMessagingTimeoutIsSetOnceByTheFirstAccessibilityCapture)
{
    struct Case {
        char const* name;
        std::optional<kit::Value> setting;
        double expected;
    };
    Case const cases[] = {
        { "missing", std::nullopt, 5.0 },
        { "a number of seconds", kit::Value(2.5), 2.5 },
        { "a whole number", kit::Value(3), 3.0 },
        { "not a number", kit::Value("fast"), 5.0 },
        { "a Bool is no number", kit::Value(true), 5.0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Capture::resetForTesting();
        kit::resetOnceValuesForTesting();
        m_desktop->setMessagingTimeout(kit::SimulatedDesktop::kDefaultMessagingTimeout);
        if (c.setting)
            set(Capture::kGlobalAccessibilityTimeoutKey, *c.setting);
        else
            m_home.tracker()->removeObject(Capture::kGlobalAccessibilityTimeoutKey);

        // A capture that reads no accessibility leaves the timeout alone.
        frontApp("info.quenfold.MoviraHelper");
        ASSERT_NE(capture(), nullptr);
        EXPECT_EQ(m_desktop->messagingTimeout(), kit::SimulatedDesktop::kDefaultMessagingTimeout);

        frontApp("com.example.Editor");
        ASSERT_NE(capture(), nullptr);
        EXPECT_EQ(m_desktop->messagingTimeout(), c.expected);

        set(Capture::kGlobalAccessibilityTimeoutKey, 9.0);
        m_desktop->setMessagingTimeout(kit::SimulatedDesktop::kDefaultMessagingTimeout);
        ASSERT_NE(capture(), nullptr);
        EXPECT_EQ(m_desktop->messagingTimeout(), kit::SimulatedDesktop::kDefaultMessagingTimeout);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, ScreenRecordingAccessIsRequestedOnlyWhenAskedAndMissing)
{
    struct Case {
        char const* name;
        std::optional<bool> setting;
        bool trusted;
        bool allowed;
        int expectedRequests;
    };
    Case const cases[] = {
        { "asked and missing", true, true, false, 1 },
        { "asked and missing, without accessibility", true, false, false, 1 },
        { "asked but allowed already", true, true, true, 0 },
        { "not asked", false, true, false, 0 },
        { "setting missing", std::nullopt, true, false, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto desktop = kit::SimulatedDesktop::create();
        desktop->addScreen({ kit::Rect(0, 0, 1440, 900) });
        desktop->setAccessibilityTrusted(c.trusted);
        desktop->setScreenRecordingAllowed(c.allowed);
        desktop->install();
        if (c.setting)
            set(Capture::kShouldRequestScreenCaptureAccessKey, *c.setting);
        else
            m_home.tracker()->removeObject(Capture::kShouldRequestScreenCaptureAccessKey);
        kit::SimulatedApplication::Description description;
        description.processIdentifier = 900;
        description.bundleIdentifier = "com.example.Editor";
        desktop->addApplication(description);
        ASSERT_TRUE(desktop->activate(900).ok());

        ASSERT_NE(capture(), nullptr);
        EXPECT_EQ(desktop->screenRecordingRequestCount(), c.expectedRequests);
    }
    m_desktop->install();
}

TEST_F(MVInfoExtractorCurrentActivityTest, TitlesAreCleanedOfUnsavedChangesMarkers)
{
    struct Case {
        char const* name;
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> windowTitle;
        std::optional<std::string> documentTitle;
        std::optional<std::string> expectedWindowTitle;
        std::optional<std::string> expectedDocumentTitle;
    };
    Case const cases[] = {
        { "em dash Edited", "com.apple.iWork.Numbers", "Budget.numbers — Edited", std::nullopt, "Budget.numbers", std::nullopt },
        { "en dash Edited", "com.example.Editor", "Letter – Edited", std::nullopt, "Letter", std::nullopt },
        { "hyphen Edited without blanks", "com.example.Editor", "Letter-Edited", std::nullopt, "Letter", std::nullopt },
        { "leading Edited", "com.example.Editor", "Edited - Notes", std::nullopt, "Notes", std::nullopt },
        { "trailing asterisk", "com.example.Editor", "Report*", std::nullopt, "Report", std::nullopt },
        { "one asterisk only", "com.example.Editor", "Report**", std::nullopt, "Report*", std::nullopt },
        { "Edited inside the title stays", "com.example.Editor", "Edited Letters", std::nullopt, "Edited Letters",
            std::nullopt },
        { "document title cleaned the same way", "com.example.Editor", std::nullopt, "Budget.numbers — Edited", std::nullopt,
            "Budget.numbers" },
        { "both titles", "com.example.Editor", "Report*", "Edited — Report", "Report", "Report" },
        { "the whole title may go", "com.example.Editor", "*", std::nullopt, "", std::nullopt },
        { "Mail's message count", "com.apple.mail", "Inbox (12 messages)", "Inbox (12 messages)", "Inbox (12 messages)",
            "Inbox" },
        { "Mail: a lone digit stays", "com.apple.mail", std::nullopt, "Inbox (1)", std::nullopt, "Inbox (1)" },
        { "Mail: no digit first", "com.apple.mail", std::nullopt, "Inbox (new)", std::nullopt, "Inbox (new)" },
        { "Mail and an unsaved marker", "com.apple.mail", std::nullopt, "Draft (2 drafts) — Edited", std::nullopt, "Draft" },
        { "message count elsewhere stays", "com.example.Editor", std::nullopt, "Inbox (12 messages)", std::nullopt,
            "Inbox (12 messages)" },
        { "Mail's identifier is case-sensitive", "com.apple.Mail", std::nullopt, "Inbox (12 messages)", std::nullopt,
            "Inbox (12 messages)" },
    };
    // Every case twice in a row and then again backwards, so that a cleaning the capture
    // remembers from one tick is never given to another title or application.
    std::vector<Case const*> order;
    for (auto const& c : cases)
        order.insert(order.end(), { &c, &c });
    for (auto c = std::rbegin(cases); c != std::rend(cases); ++c)
        order.push_back(&*c);
    for (auto const* c : order) {
        SCOPED_TRACE(c->name);
        auto application = frontApp(c->bundleIdentifier);
        auto activity = MVActivity::create(application->runningApplication());
        activity->details()->setWindowTitle(c->windowTitle);
        activity->details()->setDocumentTitle(c->documentTitle);

        Capture::cleanUpTitles(*activity);
        EXPECT_EQ(activity->details()->windowTitle(), c->expectedWindowTitle);
        EXPECT_EQ(activity->details()->documentTitle(), c->expectedDocumentTitle);
    }
}

TEST_F(MVInfoExtractorCurrentActivityTest, TheCaptureCleansTheTitleUnlessPostprocessingIsSkipped)
{
    frontAppWithMainWindow("com.apple.iWork.Numbers", "Budget.numbers — Edited");
    auto cleaned = capture();
    ASSERT_NE(cleaned, nullptr);
    EXPECT_EQ(windowTitle(*cleaned), "Budget.numbers");

    set(Capture::kSkipTrackingPostprocessingKey, true);
    auto kept = capture();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(windowTitle(*kept), "Budget.numbers — Edited");
}

TEST_F(MVInfoExtractorCurrentActivityTest, TheGeneralExtractorSeesTheWindowsJustRead)
{
    auto application = frontApp("com.example.Editor");
    auto window = documentWindow(application, { { kit::kAXTitleAttribute, "Letter" } });
    window->addChild(kit::kAXSheetRole)->addChild(kit::kAXStaticTextRole, { { kit::kAXIdentifierAttribute, "nameFieldLabel" } });
    setMainWindow(application, window);

    auto activity = capture();
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(activity->hasFileSheet());
}

TEST_F(MVInfoExtractorCurrentActivityTest, EveryTickGetsAFreshActivityOfTheApplicationThenInFront)
{
    auto editor = frontApp("com.example.Editor");
    auto window = documentWindow(editor, { { kit::kAXTitleAttribute, "Letter" }, { "AXFullScreen", true } });
    setMainWindow(editor, window);
    auto first = capture();
    ASSERT_NE(first, nullptr);

    window->setAttribute(kit::kAXTitleAttribute, "Invoice");
    window->setAttribute("AXFullScreen", false);
    auto second = capture();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(windowTitle(*first), "Letter");
    EXPECT_TRUE(first->isFullscreen());
    EXPECT_EQ(windowTitle(*second), "Invoice");
    EXPECT_FALSE(second->isFullscreen());

    frontAppWithMainWindow("com.example.Viewer", "Photo");
    auto third = capture();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->applicationBundleIdentifier(), "com.example.Viewer");
    EXPECT_EQ(windowTitle(*third), "Photo");
}

}

namespace {

TEST_F(MVInfoExtractorCurrentActivityTest, TheCaptureReportsTheStatisticsToTheLoop)
{
    auto activityCapture = ActivityCapture::create({});
    auto provider = activityCapture->accessibilityStatsProvider();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->accessibilityStatistics().lastWindowFetchError, 1);
    EXPECT_FALSE(provider->accessibilityStatistics().lastSuccessfulAccessibilityWindowFetch.has_value());
    EXPECT_EQ(provider->accessibilityStatistics(), MVInfoExtractorCurrentActivity::statistics());

    frontApp("com.apple.dock");
    EXPECT_EQ(capture(), nullptr);
    frontApp("com.example.Empty");
    ASSERT_NE(capture(), nullptr);
    frontAppWithMainWindow("com.example.Editor", "Letter");
    ASSERT_NE(capture(), nullptr);
    auto statistics = provider->accessibilityStatistics();
    EXPECT_EQ(statistics.numberOfTimesWeHaveSeenAlwaysIgnoredApplications, 1);
    EXPECT_EQ(statistics.lastApplicationWithoutWindow, "com.example.Empty");
    EXPECT_TRUE(statistics.hasSuccessfullyUsedAccessibility);
    EXPECT_EQ(statistics, MVInfoExtractorCurrentActivity::statistics());
}

}
