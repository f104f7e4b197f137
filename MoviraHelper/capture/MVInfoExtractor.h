#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MoviraHelper/capture/MVApplicationInfoExtractor.h"
#include "kit/foundation/Date.h"

class MVActivity;

// The tracker's capture, as the tracking loop sees it: class operations only, never
// instantiated. The registry maps a bundle identifier to the extractor class that writes that
// application's details into each tick's activity; applications without one get the fallback
// CatalystInfoExtractor. The registry is filled with the built-in registrations on first use,
// before anything else can reach it, and kept for the life of the process.
class MVInfoExtractor {
public:
    MVInfoExtractor() = delete;

    // Text settings read once, when the registry is filled: one more bundle identifier for the
    // Firefox and for the Safari extractor.
    static constexpr auto kExtraBundleIdentifierFirefoxKey = "MVInfoExtractor_extraBundleIdentifier_firefox";
    static constexpr auto kExtraBundleIdentifierSafariKey = "MVInfoExtractor_extraBundleIdentifier_safari";
    // Array of strings, read once: replaces the built-in applications without accessibility.
    static constexpr auto kExtraNoAccessibilityApplicationBundleIdentifiersKey
        = "extraNoAccessibilityApplicationBundleIdentifiers";

    // One row of the built-in registrations: the extractor class, by name, and the identifiers
    // it is registered for, in order.
    struct Registration {
        std::string_view extractorName;
        std::vector<std::string> bundleIdentifiers;
    };

    // Registers the class for the identifier, replacing an earlier one. Ignored when the class
    // does not conform or the identifier is empty.
    static void addApplicationInfoExtractor(MVApplicationInfoExtractorClass extractor, std::string const& bundleIdentifier);
    // Runs exactly one extractor for the activity: the registered one, else the fallback; none
    // at all when the activity has no bundle identifier.
    static void callInfoExtractorForActivity(MVActivity& activity);
    // Applications that are never read through the accessibility interface.
    static std::set<std::string> const& noAccessibilityApplicationBundleIdentifiers();

    // The class registered for the identifier; none when the fallback runs for it.
    static std::optional<MVApplicationInfoExtractorClass> extractorForBundleIdentifier(std::string const& bundleIdentifier);
    // The built-in registrations in the order they are made, with the extra identifiers of the
    // settings as they stand now.
    static std::vector<Registration> builtInRegistrations();
    // The extractor classes that are part of the program, by name; a registration whose class
    // is not among them registers nothing.
    static std::optional<MVApplicationInfoExtractorClass> builtInExtractorClass(std::string_view name);

    // Looks an extractor class up by name while the registry is filled.
    using ExtractorClassCatalog = std::function<std::optional<MVApplicationInfoExtractorClass>(std::string_view name)>;
    // Empties the registry; the next use fills it again from the settings of that moment, taking the classes from `catalog` when one is given (stand-ins
    // for extractors a test does not want to run) and else from builtInExtractorClass.
    static void resetRegistryForTesting(ExtractorClassCatalog catalog = {});

    // The first half of every tick (MVInfoExtractorCurrentActivity): a new activity of the
    // frontmost application, or none when there is nothing to record.
    static std::shared_ptr<MVActivity> currentActivity();
};
