#pragma once

#include <set>
#include <string>

// Bundle identifiers of application families that capture and call detection treat alike.
// Callers test whether a bundle identifier contains an entry, so that helper processes and
// channel builds ("com.google.Chrome.canary", "com.google.Chrome.app.<id>") count with their
// browser.
struct ApplicationList {
    // Browsers built on the Chromium engine.
    static std::set<std::string> const& chromeBasedBrowserBundleIDs();
    // Every common web browser: the Chromium-based ones, Safari, Firefox and the other engines.
    static std::set<std::string> const& webBrowsing();
};
