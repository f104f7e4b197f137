#include "frameworks/MoviraDatabase/ApplicationList.h"

std::set<std::string> const& ApplicationList::chromeBasedBrowserBundleIDs()
{
    static std::set<std::string> const list {
        "com.google.Chrome",
        "com.google.Chrome.beta",
        "com.google.Chrome.dev",
        "com.google.Chrome.canary",
        "org.chromium.Chromium",
        "com.microsoft.edgemac",
        "com.microsoft.edgemac.Beta",
        "com.microsoft.edgemac.Dev",
        "com.microsoft.edgemac.Canary",
        "com.brave.Browser",
        "com.brave.Browser.beta",
        "com.brave.Browser.nightly",
        "com.vivaldi.Vivaldi",
        "com.operasoftware.Opera",
        "com.operasoftware.OperaGX",
        "com.operasoftware.OperaDeveloper",
        "company.thebrowser.Browser",
        "com.pushplaylabs.sidekick",
        "ru.yandex.desktop.yandex-browser",
        "com.naver.Whale",
    };
    return list;
}

std::set<std::string> const& ApplicationList::webBrowsing()
{
    static std::set<std::string> const list = [] {
        std::set<std::string> browsers = chromeBasedBrowserBundleIDs();
        browsers.insert({
            "com.apple.Safari",
            "com.apple.SafariTechnologyPreview",
            "org.mozilla.firefox",
            "org.mozilla.firefoxdeveloperedition",
            "org.mozilla.nightly",
            "org.torproject.torbrowser",
            "net.waterfox.waterfox",
            "app.zen-browser.zen",
            "com.kagi.kagimacOS",
            "org.webkit.MiniBrowser",
        });
        return browsers;
    }();
    return list;
}
