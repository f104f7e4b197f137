#include "frameworks/MoviraDatabase/ApplicationList.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(ApplicationListTest, EveryChromiumBrowserIsAWebBrowser)
{
    auto const& chrome = ApplicationList::chromeBasedBrowserBundleIDs();
    auto const& web = ApplicationList::webBrowsing();
    EXPECT_TRUE(std::includes(web.begin(), web.end(), chrome.begin(), chrome.end()));
}

TEST(ApplicationListTest, TheCommonBrowsersAreListedByTheirEngine)
{
    struct Case {
        char const* bundleIdentifier;
        bool chromeBased;
    };
    std::vector<Case> cases {
        { "com.google.Chrome", true },
        { "com.microsoft.edgemac", true },
        { "com.brave.Browser", true },
        { "com.vivaldi.Vivaldi", true },
        { "com.operasoftware.Opera", true },
        { "org.chromium.Chromium", true },
        { "company.thebrowser.Browser", true },
        { "com.apple.Safari", false },
        { "org.mozilla.firefox", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.bundleIdentifier);
        EXPECT_TRUE(ApplicationList::webBrowsing().contains(c.bundleIdentifier));
        EXPECT_EQ(ApplicationList::chromeBasedBrowserBundleIDs().contains(c.bundleIdentifier), c.chromeBased);
    }
    // No entry is empty, which would make every bundle identifier "contain" a browser.
    EXPECT_FALSE(ApplicationList::webBrowsing().contains(""));
}
