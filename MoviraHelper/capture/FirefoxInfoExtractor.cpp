#include "MoviraHelper/capture/FirefoxInfoExtractor.h"

#include <array>
#include <string_view>

#include "MoviraHelper/capture/AXAttributeReader.h"
#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "MoviraHelper/capture/FirefoxSessionStoreReader.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/Regex.h"

namespace {

// Title endings of a private window, in the languages the browser is most used in.
constexpr std::array<std::string_view, 3> kPrivateBrowsingSuffixes = {
    "(Private Browsing)",
    "Private Browsing",
    "Privater Modus",
};
constexpr std::string_view kSchemeSeparator = "://";
constexpr std::string_view kDefaultScheme = "http://";

struct Settings {
    std::optional<std::string> extraPrivateBrowsingSuffix;
    bool ignoreUrlBarWhileFocused = true;
};

kit::OnceValue<Settings> g_settings;

Settings readSettings()
{
    auto preferences = HelperPreferences::sharedInstance();
    Settings read;
    read.extraPrivateBrowsingSuffix = preferences->getString(FirefoxInfoExtractor::kExtraPrivateBrowsingSuffixKey);
    // An empty ending would be the end of every title and make all browsing private.
    if (read.extraPrivateBrowsingSuffix && read.extraPrivateBrowsingSuffix->empty())
        read.extraPrivateBrowsingSuffix.reset();
    read.ignoreUrlBarWhileFocused
        = preferences->getBool(FirefoxInfoExtractor::kIgnoreUrlBarWhileFocusedKey).value_or(true);
    return read;
}

// Read on first use and kept: a change takes effect at the next launch.
Settings const& settings()
{
    return g_settings.get(readSettings);
}

bool isPrivateWindowTitle(std::string_view title, Settings const& settings)
{
    for (auto suffix : kPrivateBrowsingSuffixes) {
        if (title.ends_with(suffix))
            return true;
    }
    return settings.extraPrivateBrowsingSuffix && title.ends_with(*settings.extraPrivateBrowsingSuffix);
}

// A scheme and its colon ("about:", "mailto:"), but not a host followed by a port
// ("localhost:3000", "example.com:8080/a"), which the bar shows for addresses without a scheme.
kit::Regex const& schemeExpression()
{
    static kit::Regex const expression = kit::Regex::mustCompile("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9]+(?:[/?#]|$))");
    return expression;
}

kit::AXElementRef firstChildWithDOMIdentifier(kit::AXElementRef const& element, std::string_view identifier)
{
    for (auto const& child : axChildren(element)) {
        if (axDOMIdentifier(child) == identifier)
            return child;
    }
    return nullptr;
}

kit::AXElementRef addressFieldOfWindow(kit::AXElementRef const& window)
{
    auto group = firstElementWithRole(axChildren(window), kit::kAXGroupRole);
    if (!group)
        return nullptr;
    auto navigationBar = firstChildWithDOMIdentifier(group, FirefoxInfoExtractor::kNavigationBarIdentifier);
    if (!navigationBar)
        return nullptr;
    auto comboBox = firstElementWithRole(axChildren(navigationBar), FirefoxInfoExtractor::kComboBoxRole);
    if (!comboBox)
        return nullptr;
    return firstChildWithDOMIdentifier(comboBox, FirefoxInfoExtractor::kAddressFieldIdentifier);
}

std::optional<std::string> addressBarText(std::vector<kit::AXElementRef> const& windows, Settings const& settings)
{
    for (auto const& window : windows) {
        auto field = addressFieldOfWindow(window);
        if (!field)
            continue;
        auto value = axValue(field);
        if (!value || value->empty())
            continue;
        // The user is typing: what the bar holds is not where the window is.
        if (settings.ignoreUrlBarWhileFocused && axFocused(field))
            continue;
        return value;
    }
    return std::nullopt;
}

void enableEnhancedUserInterface(std::vector<kit::AXElementRef> const& windows)
{
    if (windows.empty() || !HelperPreferences::sharedInstance()->advancedAccessibilityTrackingEnabled())
        return;
    auto application = axParent(windows.front());
    if (!application || axEnhancedUserInterface(application))
        return;
    AXAttributeReader::setTextValue(application, kAXEnhancedUserInterfaceAttribute, "1");
}

}

std::string FirefoxInfoExtractor::addressFromBarText(std::string const& text)
{
    if (text.find(kSchemeSeparator) != std::string::npos || schemeExpression().isMatch(text))
        return text;
    return std::string(kDefaultScheme) + text;
}

void FirefoxInfoExtractor::writeDetailsForActivity(MVActivity& activity)
{
    auto const current = settings();
    auto const& details = activity.details();
    if (details && details->windowTitle() && isPrivateWindowTitle(*details->windowTitle(), current))
        details->setPrivateActivity(true);

    static std::vector<kit::AXElementRef> const noWindows;
    auto const& windows = activity.accessibilityWindows() ? *activity.accessibilityWindows() : noWindows;
    enableEnhancedUserInterface(windows);

    if (auto text = addressBarText(windows, current)) {
        if (details)
            details->setDocumentPath(addressFromBarText(*text));
        return;
    }

    // Without details nothing could be written: the files are not read for nothing.
    if (!details)
        return;
    if (auto address = FirefoxSessionStoreReader::sessionStoreURL(activity.applicationBundleIdentifier(),
            details->windowTitle()))
        details->setDocumentPath(std::move(address));
}
