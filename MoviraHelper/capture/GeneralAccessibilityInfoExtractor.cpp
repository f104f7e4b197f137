#include "MoviraHelper/capture/GeneralAccessibilityInfoExtractor.h"

#include "MoviraHelper/capture/AXAttributeReader.h"
#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "frameworks/MoviraDatabase/ApplicationList.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"

namespace {

bool hasFileSheet(AXElements const& windows)
{
    for (auto const& window : windows) {
        for (auto const& child : axChildren(window)) {
            if (AXAttributeReader::role(child) != kit::kAXSheetRole)
                continue;
            for (auto const& field : axChildren(child)) {
                if (AXAttributeReader::textValue(field, kit::kAXIdentifierAttribute)
                    == GeneralAccessibilityInfoExtractor::kNameFieldIdentifier)
                    return true;
            }
        }
    }
    return false;
}

bool isWebApplicationOfChromiumBrowser(std::string const& bundleIdentifier)
{
    for (auto const& prefix : GeneralAccessibilityInfoExtractor::webApplicationBundleIdentifierPrefixes()) {
        if (bundleIdentifier.starts_with(prefix))
            return true;
    }
    return false;
}

// Web applications of these browsers show their name both as the title and as the description
// of the first group of the window; nothing else there is a usable title.
std::optional<std::string> webApplicationTitle(AXElements const& windows)
{
    for (auto const& window : windows) {
        auto group = firstElementWithRole(axChildren(window), kit::kAXGroupRole);
        if (!group)
            continue;
        auto title = AXAttributeReader::textValue(group, kit::kAXTitleAttribute);
        auto description = AXAttributeReader::textValue(group, kit::kAXDescriptionAttribute);
        if (!title || !description)
            continue;
        if (!title->empty() && *title == *description)
            return title;
    }
    return std::nullopt;
}

}

void GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(MVActivity& activity)
{
    auto const& windows = activity.accessibilityWindows();
    if (!windows)
        return;
    if (hasFileSheet(*windows))
        activity.setHasFileSheet(true);

    auto const& details = activity.details();
    auto const& bundleIdentifier = activity.applicationBundleIdentifier();
    if (!details || details->windowTitle() || !bundleIdentifier)
        return;
    if (!isWebApplicationOfChromiumBrowser(*bundleIdentifier) || windows->empty())
        return;
    if (auto title = webApplicationTitle(*windows))
        details->setWindowTitle(std::move(title));
}

std::set<std::string> const& GeneralAccessibilityInfoExtractor::webApplicationBundleIdentifierPrefixes()
{
    static std::set<std::string> const prefixes = [] {
        std::set<std::string> made;
        for (auto const& browser : ApplicationList::chromeBasedBrowserBundleIDs()) {
            if (browser.find("brave") == std::string::npos)
                made.insert(browser + ".app.");
        }
        return made;
    }();
    return prefixes;
}
