// One tracking tick (the capture of the frontmost activity, the extractor for it and the idle
// query) on the real X11 and AT-SPI desktop, against the same tick on a simulated desktop of
// the same shape: the real tree of the frontmost program is copied into a simulated desktop
// first. Under callgrind each loop is counted on its own (instrumentation runs only inside the
// loops; the two are dumped as "real" and "simulated"). Also prints the X requests, the AT-SPI
// calls and the accessibility events per tick of the real loop. Run by bench/real-desktop-tick, which starts the
// display, openbox and the widget factory.

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>
#include <valgrind/callgrind.h>

#include "MoviraHelper/capture/MVInfoExtractor.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/desktop/SimulatedDesktop.h"
#include "kit/desktop/linux/AtspiAccessibility.h"
#include "kit/desktop/linux/X11Desktop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/CountingAccessibilityBackend.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTicks = 100;
// Ticks before the count: the first ones make the program build the accessible objects it
// creates only when asked, which reshapes its tree once.
constexpr int kWarmUpTicks = 20;
constexpr int kMaximumCopiedElements = 5000;

struct Tick {
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> title;
};

Tick tick()
{
    Tick seen;
    if (auto activity = MVInfoExtractor::currentActivity()) {
        MVInfoExtractor::callInfoExtractorForActivity(*activity);
        seen.bundleIdentifier = activity->applicationBundleIdentifier();
        if (activity->details())
            seen.title = activity->details()->windowTitle();
    }
    (void)kit::desktop::secondsSinceLastUserInput();
    return seen;
}

// Copies an element and its descendants with the attributes the capture reads.
void copyTree(kit::AXElementRef const& from, std::shared_ptr<kit::SimulatedElement> const& to, int& budget,
    std::map<kit::AXElementRef, std::shared_ptr<kit::SimulatedElement>>& windows)
{
    auto children = from->copyAttributeValue(kit::kAXChildrenAttribute);
    if (!children.ok())
        return;
    for (auto const& value : *children.value().arrayPointer()) {
        if (--budget < 0)
            return;
        auto child = kit::AXElement::fromValue(value);
        auto role = child->copyAttributeValue(kit::kAXRoleAttribute);
        if (!role.ok())
            continue;
        kit::Value::Dictionary attributes;
        for (auto const* attribute : { kit::kAXTitleAttribute, kit::kAXDescriptionAttribute, kit::kAXValueAttribute,
                 kit::kAXPositionAttribute, kit::kAXSizeAttribute, kit::kAXIdentifierAttribute }) {
            if (auto read = child->copyAttributeValue(attribute); read.ok())
                attributes[attribute] = read.value();
        }
        auto copy = to->addChild(*role.value().asText(), std::move(attributes));
        if (role.value().asText() == kit::kAXWindowRole)
            windows[child] = copy;
        copyTree(child, copy, budget, windows);
    }
}

// The frontmost program of the real desktop, its tree and its window-list entries, as a
// simulated desktop with the same screens.
std::shared_ptr<kit::SimulatedDesktop> sameShape(kit::X11Desktop& real)
{
    auto desktop = kit::SimulatedDesktop::create();
    for (auto const& screen : real.screens())
        desktop->addScreen(screen);
    desktop->setScreenRecordingAllowed(true);
    auto front = real.frontmostApplication();
    kit::SimulatedApplication::Description description;
    description.processIdentifier = front->processIdentifier();
    description.bundleIdentifier = front->bundleIdentifier();
    description.name = front->localizedName().value_or("");
    description.executable = front->executableURL().value_or("");
    auto application = desktop->addApplication(description);
    auto element = kit::AXElement::application(front->processIdentifier());
    std::map<kit::AXElementRef, std::shared_ptr<kit::SimulatedElement>> windows;
    int budget = kMaximumCopiedElements;
    if (element.ok())
        copyTree(element.value(), application->accessibility(), budget, windows);
    if (element.ok()) {
        if (auto main = element.value()->copyAttributeValue(kit::kAXMainWindowAttribute); main.ok()) {
            for (auto const& [real, copy] : windows) {
                if (real->isEqualTo(*kit::AXElement::fromValue(main.value()))) {
                    application->accessibility()->setAttribute(kit::kAXMainWindowAttribute, copy->reference());
                    application->accessibility()->setAttribute(kit::kAXFocusedWindowAttribute, copy->reference());
                }
            }
        }
    }
    for (auto const& entry : real.copyWindowInfo(kit::WindowListOption::OnScreenOnly)) {
        if (entry[kit::kWindowOwnerPIDKey].asInteger() != front->processIdentifier())
            continue;
        auto const& bounds = entry[kit::kWindowBoundsKey];
        application->addWindow({ .number = 0, .element = {}, .name = entry[kit::kWindowNameKey].asText(),
            .bounds = kit::Rect(bounds[kit::kWindowBoundsX].asDouble().value_or(0), bounds[kit::kWindowBoundsY].asDouble().value_or(0),
                bounds[kit::kWindowBoundsWidth].asDouble().value_or(0), bounds[kit::kWindowBoundsHeight].asDouble().value_or(0)),
            .layer = 0, .sharingState = kit::WindowSharingState::ReadOnly, .isOnScreen = true });
    }
    (void)desktop->activate(front->processIdentifier());
    std::printf("simulated copy: %d elements\n", kMaximumCopiedElements - budget);
    return desktop;
}

}

int main()
{
    std::string pattern = (fs::temp_directory_path() / "movira-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return 1;
    ::setenv("MOVIRA_HOME", pattern.c_str(), 1);
    kit::UserDefaults::setStandardDomainName(HelperPreferences::kDefaultsDomainName);

    auto real = kit::X11Desktop::open();
    auto accessibility = kit::AtspiAccessibility::open();
    if (!real.ok() || !accessibility.ok()) {
        std::fprintf(stderr, "no desktop: %s\n", real.ok() ? accessibility.error().message.c_str() : real.error().message.c_str());
        return 1;
    }
    real.value()->install();
    accessibility.value()->install();
    (void)accessibility.value()->enableAssistiveTechnologies();

    auto first = tick();
    for (int i = 1; i < kWarmUpTicks; ++i)
        tick();
    std::printf("front: %s, \"%s\"\n", first.bundleIdentifier.value_or("nothing").c_str(), first.title.value_or("").c_str());
    auto atspiBefore = accessibility.value()->callCount();
    auto eventsBefore = accessibility.value()->eventCount();
    auto requestsBefore = real.value()->connection().nextSequenceNumber();
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < kTicks; ++i)
        tick();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("real");
    auto requests = real.value()->connection().nextSequenceNumber() - requestsBefore - 1;
    auto atspiCalls = accessibility.value()->callCount() - atspiBefore;
    auto events = accessibility.value()->eventCount() - eventsBefore;
    // The program's own calls are counted apart, so that the counting costs the loop nothing.
    auto counting = capture_testing::CountingAccessibilityBackend::installOver(accessibility.value());
    for (int i = 0; i < kTicks; ++i)
        tick();
    std::printf("real: per tick %.2f X requests, %.2f accessibility calls of the program, %.2f AT-SPI calls, %.2f events\n",
        double(requests) / kTicks, double(counting->counts().total()) / kTicks,
        double(atspiCalls) / kTicks, double(events) / kTicks);

    auto simulated = sameShape(*real.value());
    kit::AccessibilityBackend::install(nullptr);
    simulated->install();
    auto copied = tick();
    for (int i = 1; i < kWarmUpTicks; ++i)
        tick();
    std::printf("simulated front: %s, \"%s\"\n", copied.bundleIdentifier.value_or("nothing").c_str(), copied.title.value_or("").c_str());
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < kTicks; ++i)
        tick();
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT("simulated");
    kit::SimulatedDesktop::uninstall();
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return 0;
}
