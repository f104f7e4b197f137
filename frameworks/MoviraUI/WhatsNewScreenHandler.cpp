#include "frameworks/MoviraUI/WhatsNewScreenHandler.h"

#include <algorithm>
#include <charconv>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/StackedElementsViewController.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Localization.h"

namespace {

std::optional<std::vector<long>> versionParts(std::string_view text)
{
    std::vector<long> parts;
    while (true) {
        auto dot = text.find('.');
        auto part = text.substr(0, dot);
        long value = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0)
            return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos)
            return parts;
        text.remove_prefix(dot + 1);
    }
}

std::shared_ptr<kit::ViewController> page(std::string title, std::string text)
{
    return std::make_shared<StackedElementsViewController>(StackedElementsViewController::Elements {
        std::make_shared<TextElement>(std::move(title), TextElement::Style::title),
        std::make_shared<SpacerElement>(SpacerElement::outerViewSpacing()),
        std::make_shared<TextElement>(std::move(text)),
    });
}

}

std::optional<int> WhatsNewScreenHandler::compareVersions(std::string_view a, std::string_view b)
{
    auto left = versionParts(a);
    auto right = versionParts(b);
    if (!left || !right)
        return std::nullopt;
    auto count = std::max(left->size(), right->size());
    left->resize(count, 0);
    right->resize(count, 0);
    if (*left == *right)
        return 0;
    return *left < *right ? -1 : 1;
}

std::vector<WhatsNewScreenHandler::VersionScreen> WhatsNewScreenHandler::releaseScreens()
{
    return {
        { "2.1", [] {
             return page(kit::localized("Timers from the Main Window", "Title of the what's-new page of version 2.1."),
                 kit::localized("Start a timer right from a row of the activity list or the project list; the timer keeps running in the menu bar.",
                     "Text of the what's-new page of version 2.1."));
         } },
    };
}

WhatsNewScreenHandler& WhatsNewScreenHandler::sharedInstance()
{
    static WhatsNewScreenHandler handler(MainAppPreferences::sharedInstance(),
        kit::Bundle::main().objectForInfoDictionaryKey(kit::Bundle::kShortVersionKey).asText().value_or("0"), releaseScreens());
    return handler;
}

WhatsNewScreenHandler::WhatsNewScreenHandler(std::shared_ptr<PreferencesHolder> preferences, std::string runningVersion,
    std::vector<VersionScreen> screens)
    : m_preferences(std::move(preferences))
    , m_runningVersion(std::move(runningVersion))
    , m_screens(std::move(screens))
{
    std::stable_sort(m_screens.begin(), m_screens.end(),
        [](VersionScreen const& a, VersionScreen const& b) { return compareVersions(a.version, b.version).value_or(0) < 0; });
}

std::optional<std::string> WhatsNewScreenHandler::lastLaunchedVersion() const
{
    return m_preferences->getString(kLastLaunchedVersionKey);
}

std::vector<std::shared_ptr<kit::ViewController>> WhatsNewScreenHandler::versionControllersToBeShown() const
{
    std::vector<std::shared_ptr<kit::ViewController>> controllers;
    auto last = lastLaunchedVersion();
    // A version that cannot be read is treated like a first launch: no page rather than all.
    if (!last || compareVersions(*last, m_runningVersion).value_or(0) >= 0)
        return controllers;
    for (auto const& screen : m_screens) {
        auto afterLast = compareVersions(screen.version, *last);
        auto upToRunning = compareVersions(screen.version, m_runningVersion);
        if (afterLast.value_or(0) > 0 && upToRunning.value_or(1) <= 0 && screen.makeScreen) {
            if (auto controller = screen.makeScreen())
                controllers.push_back(std::move(controller));
        }
    }
    return controllers;
}

void WhatsNewScreenHandler::updateLastLaunchedVersionNumbers()
{
    m_preferences->setString(m_runningVersion, kLastLaunchedVersionKey);
}
