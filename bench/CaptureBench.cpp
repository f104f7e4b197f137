// One tracking tick's capture as the loop runs it: MVInfoExtractor's current activity, then the
// extractor for its bundle identifier, on a simulated desktop whose front window is a document
// with a few hundred accessibility elements. Reports the time per capture and, as counters, the
// accessibility calls per capture (attribute reads, hit tests), for an unchanged front window
// (what the capture read of it is kept) and for one whose title changes before every capture.
// A last benchmark cleans titles of unsaved-changes markers. Run: bench_capture (built with
// -DMOVIRA_BENCHMARKS=ON).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "MoviraHelper/capture/MVInfoExtractor.h"
#include "MoviraHelper/capture/MVInfoExtractorCurrentActivity.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/desktop/SimulatedDesktop.h"
#include "kit/foundation/Fatal.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/CountingAccessibilityBackend.h"

namespace {

namespace fs = std::filesystem;

// A fresh MOVIRA_HOME with the tracker's domain as the standard one, removed afterwards.
class ScratchHome {
public:
    ScratchHome()
    {
        std::string pattern = (fs::temp_directory_path() / "movira-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            kit::fatal("cannot create a temporary folder");
        m_root = pattern;
        ::setenv("MOVIRA_HOME", m_root.c_str(), 1);
        kit::UserDefaults::resetForTesting();
        kit::UserDefaults::setStandardDomainName(HelperPreferences::kDefaultsDomainName);
    }
    ~ScratchHome()
    {
        kit::UserDefaults::resetForTesting();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

private:
    fs::path m_root;
};

constexpr auto kDocumentWindowIdentifier = "document-window";

enum class FrontWindow {
    Document, // an ordinary document window: main and focused are the same window
    DocumentWithSheet, // the main window is a save sheet of the document window
    Catalyst, // the fallback extractor walks down to a heading for the title
};

// A word processor in front: a document window with a toolbar, a sidebar outline and a text
// area of `paragraphs` paragraphs (each a static text with a link inside), behind it an
// inspector window, and a mail program and a browser in the background.
std::shared_ptr<kit::SimulatedDesktop> makeDesktop(FrontWindow front, int paragraphs, bool trusted)
{
    auto desktop = kit::SimulatedDesktop::create();
    desktop->addScreen({ kit::Rect(0, 0, 1728, 1117), 2 });
    desktop->addScreen({ kit::Rect(1728, 0, 2560, 1440), 1 });
    desktop->setAccessibilityTrusted(trusted);
    desktop->setScreenRecordingAllowed(true);

    std::int32_t processIdentifier = 400;
    for (auto const* background : { "com.apple.mail", "com.google.Chrome" }) {
        kit::SimulatedApplication::Description description;
        description.processIdentifier = processIdentifier++;
        description.bundleIdentifier = background;
        description.name = background;
        auto application = desktop->addApplication(description);
        auto window = application->accessibility()->addChild(kit::kAXWindowRole,
            { { kit::kAXTitleAttribute, "Inbox" }, { kit::kAXSizeAttribute, kit::Size { 1200, 800 } },
                { kit::kAXPositionAttribute, kit::Point { 100, 100 } } });
        kit::SimulatedApplication::Window entry;
        entry.element = window;
        application->addWindow(entry);
        (void)desktop->activate(application->processIdentifier());
    }

    kit::SimulatedApplication::Description description;
    description.processIdentifier = processIdentifier;
    description.bundleIdentifier = front == FrontWindow::Catalyst ? "com.example.CatalystNotes" : "com.example.Pages";
    description.name = "Pages";
    description.executable = "/Applications/Pages.app/Contents/MacOS/Pages";
    auto application = desktop->addApplication(description);
    auto root = application->accessibility();
    root->setAttribute(kit::kAXTitleAttribute, "Pages");

    auto window = root->addChild(kit::kAXWindowRole,
        { { kit::kAXTitleAttribute, front == FrontWindow::Catalyst ? "Pages" : "Quarterly report.pages — Edited" },
            { kit::kAXDocumentAttribute, "file:///Users/a/Documents/Quarterly%20report.pages" },
            { kit::kAXIdentifierAttribute, "document-1" }, { "AXFullScreen", false },
            { kit::kAXSizeAttribute, kit::Size { 1400, 1000 } }, { kit::kAXPositionAttribute, kit::Point { 40, 60 } } },
        kDocumentWindowIdentifier);
    if (front == FrontWindow::Catalyst) {
        auto content = window->addChild(kit::kAXGroupRole, { { kit::kAXSubroleAttribute, "iOSContentGroup" } });
        auto innermost = content->addChild(kit::kAXGroupRole)->addChild(kit::kAXGroupRole);
        innermost->addChild(kAXHeadingRole, { { kit::kAXDescriptionAttribute, "Inbox" } });
    }
    auto toolbar = window->addChild(kit::kAXToolbarRole);
    for (int button = 0; button < 14; ++button)
        toolbar->addChild(kit::kAXButtonRole, { { kit::kAXDescriptionAttribute, "Tool " + std::to_string(button) } });
    auto sidebar = window->addChild(kit::kAXScrollAreaRole)->addChild(kit::kAXOutlineRole);
    for (int row = 0; row < 30; ++row)
        sidebar->addChild(kit::kAXRowRole)->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "Page " + std::to_string(row) } });
    auto text = window->addChild(kit::kAXScrollAreaRole)->addChild(kit::kAXTextAreaRole, { { kit::kAXValueAttribute, "…" } });
    for (int paragraph = 0; paragraph < paragraphs; ++paragraph) {
        auto line = text->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "Paragraph " + std::to_string(paragraph) } });
        line->addChild("AXLink", { { kit::kAXTitleAttribute, "link" } });
    }
    for (int control = 0; control < 6; ++control)
        window->addChild(kit::kAXButtonRole, { { kit::kAXSubroleAttribute, "AXCloseButton" } });

    auto main = window;
    if (front == FrontWindow::DocumentWithSheet) {
        main = window->addChild(kit::kAXSheetRole);
        main->addChild(kit::kAXTextFieldRole, { { kit::kAXIdentifierAttribute, "nameFieldLabel" } });
    }
    root->setAttribute(kit::kAXMainWindowAttribute, main->reference());
    root->setAttribute(kit::kAXFocusedWindowAttribute, window->reference());
    root->addChild(kit::kAXWindowRole, { { kit::kAXTitleAttribute, "Inspector" } });

    kit::SimulatedApplication::Window entry;
    entry.element = window;
    application->addWindow(entry);
    (void)desktop->activate(application->processIdentifier());
    return desktop;
}

enum class Changes { None, TitleEveryTick };

void captureTick(benchmark::State& state, FrontWindow front, bool trusted, Changes changes = Changes::None)
{
    ScratchHome home;
    auto desktop = makeDesktop(front, static_cast<int>(state.range(0)), trusted);
    desktop->install();
    auto counting = capture_testing::CountingAccessibilityBackend::installOver(desktop);
    MVInfoExtractorCurrentActivity::resetForTesting();
    kit::resetOnceValuesForTesting();
    MVInfoExtractor::resetRegistryForTesting();

    // The first capture builds the lists and sets the timeout; ticks after it are the steady state.
    if (!MVInfoExtractorCurrentActivity::currentActivity())
        kit::fatal("the front application gave no activity");
    counting->counts().reset();

    auto window = desktop->elementWithIdentifier(kDocumentWindowIdentifier);
    std::int64_t captures = 0;
    for (auto _ : state) {
        if (changes == Changes::TitleEveryTick)
            window->setAttribute(kit::kAXTitleAttribute, "Quarterly report " + std::to_string(captures) + ".pages");
        auto activity = MVInfoExtractorCurrentActivity::currentActivity();
        if (activity)
            MVInfoExtractor::callInfoExtractorForActivity(*activity);
        benchmark::DoNotOptimize(activity);
        ++captures;
    }
    auto perCapture = [&](std::int64_t count) {
        return benchmark::Counter(static_cast<double>(count) / static_cast<double>(captures));
    };
    state.counters["ax_reads"] = perCapture(counting->counts().attributeReads);
    state.counters["ax_hit_tests"] = perCapture(counting->counts().hitTests);
    state.counters["ax_calls"] = perCapture(counting->counts().total());

    kit::SimulatedDesktop::uninstall();
    MVInfoExtractorCurrentActivity::resetForTesting();
    kit::resetOnceValuesForTesting();
    MVInfoExtractor::resetRegistryForTesting();
}

void documentWindow(benchmark::State& state) { captureTick(state, FrontWindow::Document, true); }
void documentWindowWithSaveSheet(benchmark::State& state) { captureTick(state, FrontWindow::DocumentWithSheet, true); }
void catalystWindow(benchmark::State& state) { captureTick(state, FrontWindow::Catalyst, true); }
void accessibilityNotTrusted(benchmark::State& state) { captureTick(state, FrontWindow::Document, false); }
void documentWindowRetitledEveryTick(benchmark::State& state)
{
    captureTick(state, FrontWindow::Document, true, Changes::TitleEveryTick);
}

// Cleaning a capture's titles: the same plain title, the same marked title, or a new marked
// title every time (what is kept of the last cleaning never helps).
void titleCleanup(benchmark::State& state)
{
    auto desktop = kit::SimulatedDesktop::create();
    auto activity = MVActivity::create(desktop->addApplication(500, "com.example.Pages", "Pages")->runningApplication());
    std::int64_t calls = 0;
    for (auto _ : state) {
        std::string title = state.range(0) == 0 ? "Quarterly report.pages"
            : state.range(0) == 1                ? "Quarterly report.pages — Edited"
                                                 : "Quarterly report " + std::to_string(calls) + ".pages — Edited";
        activity->details()->setWindowTitle(std::move(title));
        activity->details()->setDocumentTitle("Quarterly report.pages");
        MVInfoExtractorCurrentActivity::cleanUpTitles(*activity);
        benchmark::DoNotOptimize(activity->details()->windowTitle());
        ++calls;
    }
}

}

// The argument is the number of paragraphs; each adds two elements to the document window.
BENCHMARK(documentWindow)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(documentWindowWithSaveSheet)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(catalystWindow)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(accessibilityNotTrusted)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(documentWindowRetitledEveryTick)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(titleCleanup)->Arg(0)->Arg(1)->Arg(2);

BENCHMARK_MAIN();
