#include "MoviraHelper/capture/FirefoxInfoExtractor.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lz4.h>
#include <nlohmann/json.hpp>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "MoviraHelper/capture/FirefoxSessionStoreReader.h"
#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr auto kFirefox = "org.mozilla.firefox";

// A session store as the browser writes it: "mozLz40", the content's size, one raw lz4 block.
std::string mozLz4File(std::string const& content)
{
    std::string file("mozLz40", 8);
    auto size = static_cast<std::uint32_t>(content.size());
    for (int shift = 0; shift < 32; shift += 8)
        file += static_cast<char>(size >> shift);
    std::string block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(content.size()))), '\0');
    int written = LZ4_compress_default(content.data(), block.data(), static_cast<int>(content.size()),
        static_cast<int>(block.size()));
    EXPECT_GT(written, 0);
    return file + block.substr(0, static_cast<std::size_t>(written));
}

// The selected window shows «Mail» in its selected tab and «Docs» in another.
std::string sessionContent()
{
    json mail = { { "entries", { { { "url", "https://old.example/" }, { "title", "Old" } },
                                   { { "url", "https://mail.example/" }, { "title", "Mail" } } } } };
    json docs = { { "entries", { { { "url", "https://docs.example/" }, { "title", "Docs" } } } } };
    return json { { "selectedWindow", 1 }, { "windows", { { { "selected", 1 }, { "tabs", { mail, docs } } } } } }.dump();
}

class FirefoxInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    FirefoxInfoExtractorTest()
    {
        kit::resetOnceValuesForTesting();
        FirefoxSessionStoreReader::resetCacheForTesting();
        FirefoxSessionStoreReader::setHomeFolder(home());
        m_firefox = app(kFirefox, "Firefox");
    }
    ~FirefoxInfoExtractorTest() override
    {
        FirefoxSessionStoreReader::setHomeFolder(std::nullopt);
        FirefoxSessionStoreReader::resetCacheForTesting();
        kit::resetOnceValuesForTesting();
    }

    fs::path home() const { return m_home.root() / "home"; }
    void writeSessionStore(std::string const& bytes, std::string const& profile = "abcd.default-release") const
    {
        auto path = FirefoxSessionStoreReader::profilesFolder() / profile / "sessionstore-backups" / "recovery.jsonlz4";
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // window > group > nav-bar > combo box > urlbar-input, as the browser lays its bar out.
    struct Bar {
        std::optional<kit::Value> value;
        bool focused = false;
    };
    std::shared_ptr<kit::SimulatedElement> addBrowserWindow(std::shared_ptr<kit::SimulatedApplication> const& browser,
        Bar bar)
    {
        auto window = addWindow(browser);
        auto navigationBar = window->addChild(kit::kAXGroupRole)
                                 ->addChild(kit::kAXGroupRole, { { kAXDOMIdentifierAttribute, "nav-bar" } });
        kit::Value::Dictionary field = { { kAXDOMIdentifierAttribute, "urlbar-input" },
            { kit::kAXFocusedAttribute, bar.focused } };
        if (bar.value)
            field[kit::kAXValueAttribute] = *bar.value;
        navigationBar->addChild("AXComboBox")->addChild(kit::kAXTextFieldRole, std::move(field));
        return window;
    }
    std::shared_ptr<kit::SimulatedElement> addBrowserWindow(Bar bar) { return addBrowserWindow(m_firefox, std::move(bar)); }

    std::shared_ptr<MVActivity> run(std::vector<std::shared_ptr<kit::SimulatedElement>> const& windows,
        std::optional<std::string> title = std::nullopt)
    {
        auto made = activity(m_firefox, windows);
        made->details()->setWindowTitle(std::move(title));
        FirefoxInfoExtractor::writeDetailsForActivity(*made);
        return made;
    }

    void setting(std::string const& key, kit::Value value)
    {
        m_home.tracker()->set(key, std::move(value));
        kit::resetOnceValuesForTesting();
    }

    std::shared_ptr<kit::SimulatedApplication> m_firefox;
};

TEST_F(FirefoxInfoExtractorTest, PrivateWindowTitles)
{
    struct Case {
        char const* name;
        std::optional<std::string> title;
        bool isPrivate;
    };
    Case const cases[] = {
        { "German ending", "Wetter \xE2\x80\x94 Mozilla Firefox Privater Modus", true },
        { "parenthesised ending", "Weather (Private Browsing)", true },
        { "plain ending", "Weather - Mozilla Firefox Private Browsing", true },
        { "lower case", "Weather (private browsing)", false },
        { "ending followed by a blank", "Weather (Private Browsing) ", false },
        { "words elsewhere", "Private Browsing - Weather", false },
        { "ordinary title", "Weather", false },
        { "no title", std::nullopt, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run({}, c.title)->details()->isPrivateActivity(), c.isPrivate);
    }
}

TEST_F(FirefoxInfoExtractorTest, TheExtraPrivateEndingIsReadOnce)
{
    setting(FirefoxInfoExtractor::kExtraPrivateBrowsingSuffixKey, "(Navigation priv\xC3\xA9" "e)");
    EXPECT_TRUE(run({}, "M\xC3\xA9t\xC3\xA9o (Navigation priv\xC3\xA9" "e)")->details()->isPrivateActivity());
    EXPECT_TRUE(run({}, "Weather (Private Browsing)")->details()->isPrivateActivity());
    EXPECT_FALSE(run({}, "M\xC3\xA9t\xC3\xA9o")->details()->isPrivateActivity());

    // Changed while running: the ending read first stays until the next launch.
    m_home.tracker()->set(FirefoxInfoExtractor::kExtraPrivateBrowsingSuffixKey, "Inkognito");
    EXPECT_FALSE(run({}, "Wetter Inkognito")->details()->isPrivateActivity());
    kit::resetOnceValuesForTesting();
    EXPECT_TRUE(run({}, "Wetter Inkognito")->details()->isPrivateActivity());
}

TEST_F(FirefoxInfoExtractorTest, AnEmptyOrOddExtraEndingCountsAsUnset)
{
    for (auto const& value : { kit::Value(""), kit::Value(3), kit::Value(true) }) {
        SCOPED_TRACE(value.asText().value_or("not text"));
        setting(FirefoxInfoExtractor::kExtraPrivateBrowsingSuffixKey, value);
        EXPECT_FALSE(run({}, "Weather")->details()->isPrivateActivity());
        EXPECT_FALSE(run({}, "")->details()->isPrivateActivity());
        EXPECT_TRUE(run({}, "Weather Privater Modus")->details()->isPrivateActivity());
    }
}

TEST_F(FirefoxInfoExtractorTest, TheBarTextBecomesAnAddress)
{
    struct Case {
        char const* text;
        char const* expected;
    };
    Case const cases[] = {
        { "https://example.com/a?b", "https://example.com/a?b" },
        { "example.com/news", "http://example.com/news" },
        { "localhost:3000/app", "http://localhost:3000/app" },
        { "example.com:8080", "http://example.com:8080" },
        { "192.168.0.1:8080/admin", "http://192.168.0.1:8080/admin" },
        { "about:preferences", "about:preferences" },
        { "about:blank", "about:blank" },
        { "mailto:someone@example.com", "mailto:someone@example.com" },
        { "view-source:https://example.com/", "view-source:https://example.com/" },
        { "moz-extension://abc/page.html", "moz-extension://abc/page.html" },
        { "weather tomorrow", "http://weather tomorrow" },
        { ":8080", "http://:8080" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FirefoxInfoExtractor::addressFromBarText(c.text), c.expected);
    }

    EXPECT_EQ(run({ addBrowserWindow({ kit::Value("example.com") }) })->details()->documentPath(), "http://example.com");
    EXPECT_EQ(run({ addBrowserWindow({ kit::Value("about:preferences") }) })->details()->documentPath(),
        "about:preferences");
}

TEST_F(FirefoxInfoExtractorTest, WindowsWithoutABarAddressArePassedOver)
{
    auto emptyBar = addBrowserWindow({ kit::Value("") });
    auto noValue = addBrowserWindow({ std::nullopt });
    auto numberValue = addBrowserWindow({ kit::Value(7) });
    auto filled = addBrowserWindow({ kit::Value("https://second.example/") });
    auto later = addBrowserWindow({ kit::Value("https://third.example/") });
    EXPECT_EQ(run({ emptyBar, noValue, numberValue, filled, later })->details()->documentPath(),
        "https://second.example/");
}

TEST_F(FirefoxInfoExtractorTest, OnlyTheBarAtItsPlaceCounts)
{
    auto build = [&](std::string const& firstRole, std::string const& navigationIdentifier, std::string const& boxRole,
                     std::string const& fieldIdentifier) {
        auto window = addWindow(m_firefox);
        auto navigationBar = window->addChild(firstRole)->addChild(kit::kAXGroupRole,
            { { kAXDOMIdentifierAttribute, navigationIdentifier } });
        navigationBar->addChild(boxRole)->addChild(kit::kAXTextFieldRole,
            { { kAXDOMIdentifierAttribute, fieldIdentifier }, { kit::kAXValueAttribute, "https://found/" } });
        return window;
    };
    struct Case {
        char const* name;
        std::shared_ptr<kit::SimulatedElement> window;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "the path", build(kit::kAXGroupRole, "nav-bar", "AXComboBox", "urlbar-input"), "https://found/" },
        { "first child no group", build(kit::kAXToolbarRole, "nav-bar", "AXComboBox", "urlbar-input"), std::nullopt },
        { "other navigation identifier", build(kit::kAXGroupRole, "Nav-Bar", "AXComboBox", "urlbar-input"),
            std::nullopt },
        { "no combo box", build(kit::kAXGroupRole, "nav-bar", kit::kAXGroupRole, "urlbar-input"), std::nullopt },
        { "other field identifier", build(kit::kAXGroupRole, "nav-bar", "AXComboBox", "searchbar"), std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run({ c.window })->details()->documentPath(), c.expected);
    }
}

TEST_F(FirefoxInfoExtractorTest, WhatIsTypedInTheFocusedBarIsNoAddress)
{
    writeSessionStore(mozLz4File(sessionContent()));
    auto typing = addBrowserWindow({ kit::Value("weather"), true });
    // The session store knows where the window really is.
    EXPECT_EQ(run({ typing }, "Mail")->details()->documentPath(), "https://mail.example/");

    setting(FirefoxInfoExtractor::kIgnoreUrlBarWhileFocusedKey, false);
    EXPECT_EQ(run({ typing }, "Mail")->details()->documentPath(), "http://weather");

    setting(FirefoxInfoExtractor::kIgnoreUrlBarWhileFocusedKey, "no");
    EXPECT_EQ(run({ typing }, "Mail")->details()->documentPath(), "https://mail.example/");
}

TEST_F(FirefoxInfoExtractorTest, TheSessionStoreStandsInForTheBar)
{
    writeSessionStore(mozLz4File(sessionContent()));
    struct Case {
        char const* name;
        std::optional<std::string> title;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "selected tab", "Mail", "https://mail.example/" },
        { "another tab", "Docs", "https://docs.example/" },
        { "no title: the selected tab", std::nullopt, "https://mail.example/" },
        { "no tab with the title", "Nowhere", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run({}, c.title)->details()->documentPath(), c.expected);
        EXPECT_EQ(run({ addBrowserWindow({ kit::Value("") }) }, c.title)->details()->documentPath(), c.expected);
    }
}

TEST_F(FirefoxInfoExtractorTest, TheBarWinsOverTheSessionStore)
{
    writeSessionStore(mozLz4File(sessionContent()));
    auto made = run({ addBrowserWindow({ kit::Value("https://bar.example/") }) }, "Mail");
    EXPECT_EQ(made->details()->documentPath(), "https://bar.example/");
}

TEST_F(FirefoxInfoExtractorTest, ADamagedSessionStoreGivesNoAddress)
{
    std::string const good = mozLz4File(sessionContent());
    std::string truncated = good.substr(0, good.size() - 10);
    std::string badSize = good;
    badSize[11] = '\x7F';
    for (auto const& bytes : { truncated, badSize, std::string("mozLz40\0", 8), std::string("{\"windows\":") }) {
        SCOPED_TRACE(bytes.size());
        writeSessionStore(bytes);
        EXPECT_EQ(run({}, "Mail")->details()->documentPath(), std::nullopt);
    }
}

TEST_F(FirefoxInfoExtractorTest, TheDeveloperEditionReadsItsOwnProfiles)
{
    writeSessionStore(mozLz4File(sessionContent()), "abcd.dev-edition-default");
    EXPECT_EQ(run({}, "Mail")->details()->documentPath(), std::nullopt);

    auto developer = app("org.mozilla.firefoxdeveloperedition", "Firefox Developer Edition");
    auto made = activity(developer, {});
    made->details()->setWindowTitle("Mail");
    FirefoxInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(made->details()->documentPath(), "https://mail.example/");
}

TEST_F(FirefoxInfoExtractorTest, AnActivityWithoutDetailsGetsNothing)
{
    writeSessionStore(mozLz4File(sessionContent()));
    for (auto const& windows : { std::vector { addBrowserWindow({ kit::Value("https://bar.example/") }) },
             std::vector<std::shared_ptr<kit::SimulatedElement>> {} }) {
        auto made = activity(m_firefox, windows);
        made->setDetails(nullptr);
        FirefoxInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(made->details(), nullptr);
    }
    auto unread = MVActivity::create(m_firefox->runningApplication());
    unread->details()->setWindowTitle("Docs (Private Browsing)");
    FirefoxInfoExtractor::writeDetailsForActivity(*unread);
    EXPECT_TRUE(unread->details()->isPrivateActivity());
    EXPECT_EQ(unread->details()->documentPath(), std::nullopt);
}

TEST_F(FirefoxInfoExtractorTest, AdvancedAccessibilitySwitchesOnTheEnhancedInterface)
{
    struct Case {
        char const* name;
        bool trackingEnabled;
        std::optional<kit::Value> current;
        std::optional<kit::Value> expected;
    };
    Case const cases[] = {
        { "enabled, off", true, kit::Value(false), kit::Value(true) },
        { "enabled, a number", true, kit::Value(0), kit::Value(1.0) },
        { "enabled, already on", true, kit::Value(true), kit::Value(true) },
        { "enabled, attribute missing", true, std::nullopt, std::nullopt },
        { "disabled", false, kit::Value(false), kit::Value(false) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HelperPreferences::sharedInstance()->setAdvancedAccessibilityTrackingEnabled(c.trackingEnabled);
        auto browser = app(kFirefox, "Firefox");
        if (c.current)
            browser->accessibility()->setAttribute(kAXEnhancedUserInterfaceAttribute, *c.current);
        auto made = activity(browser, { addBrowserWindow(browser, { kit::Value("https://a/") }) });
        FirefoxInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(browser->accessibility()->attribute(kAXEnhancedUserInterfaceAttribute), c.expected);
    }

    // Without windows there is no application element to ask.
    HelperPreferences::sharedInstance()->setAdvancedAccessibilityTrackingEnabled(true);
    auto browser = app(kFirefox, "Firefox");
    browser->accessibility()->setAttribute(kAXEnhancedUserInterfaceAttribute, false);
    FirefoxInfoExtractor::writeDetailsForActivity(*activity(browser, {}));
    EXPECT_EQ(browser->accessibility()->attribute(kAXEnhancedUserInterfaceAttribute), kit::Value(false));
}

}
