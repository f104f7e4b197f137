#include "MoviraHelper/capture/MVInfoExtractor.h"

#include <map>
#include <memory>
#include <mutex>

#include "MoviraHelper/capture/AdobeProjectPathInfoExtractor.h"
#include "MoviraHelper/capture/AmazonChimeInfoExtractor.h"
#include "MoviraHelper/capture/CatalystInfoExtractor.h"
#include "MoviraHelper/capture/FinalCutInfoExtractor.h"
#include "MoviraHelper/capture/FirefoxInfoExtractor.h"
#include "MoviraHelper/capture/MailWritingInfoExtractor.h"
#include "MoviraHelper/capture/MessagesInfoExtractor.h"
#include "MoviraHelper/capture/MicrosoftTeamsInfoExtractor.h"
#include "MoviraHelper/capture/NewOutlookInfoExtractor.h"
#include "MoviraHelper/capture/NotesInfoExtractor.h"
#include "MoviraHelper/capture/NotionInfoExtractor.h"
#include "MoviraHelper/capture/SafariInfoExtractor.h"
#include "MoviraHelper/capture/SkypeInfoExtractor.h"
#include "MoviraHelper/capture/SlackInfoExtractor.h"
#include "MoviraHelper/capture/WhatsAppInfoExtractor.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/UserDefaults.h"

namespace {

// The extractor classes of the program. An extractor joins the registry with one line here;
// the registrations below name it already.
constexpr MVApplicationInfoExtractorClass kExtractorClasses[] = {
    MVApplicationInfoExtractorClass::of<CatalystInfoExtractor>("CatalystInfoExtractor"),
    MVApplicationInfoExtractorClass::of<MessagesInfoExtractor>("MessagesInfoExtractor"),
    MVApplicationInfoExtractorClass::of<SkypeInfoExtractor>("SkypeInfoExtractor"),
    MVApplicationInfoExtractorClass::of<SlackInfoExtractor>("SlackInfoExtractor"),
    MVApplicationInfoExtractorClass::of<AmazonChimeInfoExtractor>("AmazonChimeInfoExtractor"),
    MVApplicationInfoExtractorClass::of<WhatsAppInfoExtractor>("WhatsAppInfoExtractor"),
    MVApplicationInfoExtractorClass::of<MicrosoftTeamsInfoExtractor>("MicrosoftTeamsInfoExtractor"),
    MVApplicationInfoExtractorClass::of<FirefoxInfoExtractor>("FirefoxInfoExtractor"),
    MVApplicationInfoExtractorClass::of<SafariInfoExtractor>("SafariInfoExtractor"),
    MVApplicationInfoExtractorClass::of<FinalCutInfoExtractor>("FinalCutInfoExtractor"),
    MVApplicationInfoExtractorClass::of<MailWritingInfoExtractor>("MailWritingInfoExtractor"),
    MVApplicationInfoExtractorClass::of<NotesInfoExtractor>("NotesInfoExtractor"),
    MVApplicationInfoExtractorClass::of<NotionInfoExtractor>("NotionInfoExtractor"),
    MVApplicationInfoExtractorClass::of<NewOutlookInfoExtractor>("NewOutlookInfoExtractor"),
    MVApplicationInfoExtractorClass::of<AdobeProjectPathInfoExtractor>("AdobeProjectPathInfoExtractor"),
};

constexpr auto kNoAccessibilityBuiltIn = { "com.mathworks.matlab", "org.rstudio.RStudio", "org.datavyu",
    "com.serato.seratodj", "com.moleskine.journey" };

struct Registry {
    std::mutex mutex;
    bool filled = false;
    MVInfoExtractor::ExtractorClassCatalog catalog;
    std::map<std::string, MVApplicationInfoExtractorClass> extractors;
};

kit::OnceValue<std::set<std::string>> g_noAccessibility;

Registry& registry()
{
    static Registry instance;
    return instance;
}

std::optional<std::string> nonEmptyText(std::string const& key)
{
    auto text = kit::UserDefaults::standard()->stringForKey(key);
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

// Called with the registry's mutex held.
void registerLocked(Registry& state, MVApplicationInfoExtractorClass extractor, std::string const& bundleIdentifier)
{
    if (!extractor.conforms() || bundleIdentifier.empty())
        return;
    state.extractors[bundleIdentifier] = extractor;
}

void fillLocked(Registry& state)
{
    if (state.filled)
        return;
    state.filled = true;
    for (auto const& registration : MVInfoExtractor::builtInRegistrations()) {
        auto extractor = state.catalog ? state.catalog(registration.extractorName)
                                       : MVInfoExtractor::builtInExtractorClass(registration.extractorName);
        if (!extractor)
            continue;
        for (auto const& bundleIdentifier : registration.bundleIdentifiers)
            registerLocked(state, *extractor, bundleIdentifier);
    }
}

std::set<std::string> makeNoAccessibilitySet()
{
    std::set<std::string> identifiers(kNoAccessibilityBuiltIn.begin(), kNoAccessibilityBuiltIn.end());
    auto extra = kit::UserDefaults::standard()->object(
        MVInfoExtractor::kExtraNoAccessibilityApplicationBundleIdentifiersKey);
    auto const* array = extra.arrayPointer();
    if (!array)
        return identifiers;
    std::set<std::string> replacement;
    for (auto const& entry : *array) {
        // A list with anything but texts in it is not trusted to replace the built-in one.
        auto const* text = entry.textPointer();
        if (!text)
            return identifiers;
        replacement.insert(*text);
    }
    return replacement;
}

}

void MVInfoExtractor::addApplicationInfoExtractor(MVApplicationInfoExtractorClass extractor,
    std::string const& bundleIdentifier)
{
    auto& state = registry();
    std::lock_guard lock(state.mutex);
    fillLocked(state);
    registerLocked(state, extractor, bundleIdentifier);
}

void MVInfoExtractor::callInfoExtractorForActivity(MVActivity& activity)
{
    auto bundleIdentifier = activity.applicationBundleIdentifier();
    if (!bundleIdentifier)
        return;
    auto extractor = extractorForBundleIdentifier(*bundleIdentifier)
                         .value_or(MVApplicationInfoExtractorClass::of<CatalystInfoExtractor>("CatalystInfoExtractor"));
    extractor.writeDetailsForActivity(activity);
}

std::set<std::string> const& MVInfoExtractor::noAccessibilityApplicationBundleIdentifiers()
{
    return g_noAccessibility.get(makeNoAccessibilitySet);
}

std::optional<MVApplicationInfoExtractorClass> MVInfoExtractor::extractorForBundleIdentifier(
    std::string const& bundleIdentifier)
{
    auto& state = registry();
    std::lock_guard lock(state.mutex);
    fillLocked(state);
    auto found = state.extractors.find(bundleIdentifier);
    if (found == state.extractors.end())
        return std::nullopt;
    return found->second;
}

std::vector<MVInfoExtractor::Registration> MVInfoExtractor::builtInRegistrations()
{
    std::vector<std::string> firefox { "org.mozilla.firefox", "org.mozilla.firefoxdeveloperedition", "org.mozilla.nightly",
        "org.mozilla.librewolf" };
    if (auto extra = nonEmptyText(kExtraBundleIdentifierFirefoxKey))
        firefox.push_back(*extra);
    std::vector<std::string> safari { "com.apple.Safari", "com.apple.SafariTechnologyPreview" };
    if (auto extra = nonEmptyText(kExtraBundleIdentifierSafariKey))
        safari.push_back(*extra);
    std::vector<std::string> premiere;
    for (int version = 10; version <= 29; ++version)
        premiere.push_back("com.adobe.PremierePro." + std::to_string(version));

    return {
        { "FinalCutInfoExtractor",
            { "com.apple.FinalCut", "com.apple.FinalCutTrial", "com.apple.FinalCutPro", "com.apple.FinalCutPro10" } },
        { "FirefoxInfoExtractor", std::move(firefox) },
        { "SafariInfoExtractor", std::move(safari) },
        { "MessagesInfoExtractor", { "com.apple.iChat" } },
        { "MailWritingInfoExtractor", { "com.apple.mail" } },
        { "NotesInfoExtractor", { "com.apple.Notes" } },
        { "SkypeInfoExtractor", { "com.skype.skype" } },
        { "SlackInfoExtractor", { "com.tinyspeck.slackmacgap" } },
        { "AmazonChimeInfoExtractor", { "com.amazon.Amazon-Chime" } },
        { "WhatsAppInfoExtractor", { "WhatsApp", "desktop.WhatsApp" } },
        { "NotionInfoExtractor", { "notion.id" } },
        { "MicrosoftTeamsInfoExtractor", { "com.microsoft.teams" } },
        { "NewOutlookInfoExtractor", { "com.microsoft.Outlook" } },
        { "AdobeProjectPathInfoExtractor", std::move(premiere) },
        { "AdobeProjectPathInfoExtractor", { "com.adobe.AfterEffects" } },
    };
}

std::optional<MVApplicationInfoExtractorClass> MVInfoExtractor::builtInExtractorClass(std::string_view name)
{
    for (auto const& extractor : kExtractorClasses) {
        if (extractor.name == name)
            return extractor;
    }
    return std::nullopt;
}

void MVInfoExtractor::resetRegistryForTesting(ExtractorClassCatalog catalog)
{
    auto& state = registry();
    std::lock_guard lock(state.mutex);
    state.catalog = std::move(catalog);
    state.filled = false;
    state.extractors.clear();
}
