#include "MoviraHelper/capture/MVInfoExtractor.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "MoviraHelper/capture/CatalystInfoExtractor.h"
#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

namespace {

constexpr std::array<std::string_view, 14> kExtractorNames {
    "FinalCutInfoExtractor",
    "FirefoxInfoExtractor",
    "SafariInfoExtractor",
    "MessagesInfoExtractor",
    "MailWritingInfoExtractor",
    "NotesInfoExtractor",
    "SkypeInfoExtractor",
    "SlackInfoExtractor",
    "AmazonChimeInfoExtractor",
    "WhatsAppInfoExtractor",
    "NotionInfoExtractor",
    "MicrosoftTeamsInfoExtractor",
    "NewOutlookInfoExtractor",
    "AdobeProjectPathInfoExtractor",
};

std::vector<std::string_view> g_calls;

// A stand-in for each extractor class: notes that it ran.
template<std::size_t Index>
struct StandIn {
    static void writeDetailsForActivity(MVActivity&) { g_calls.push_back(kExtractorNames[Index]); }
};

template<std::size_t... Index>
std::vector<MVApplicationInfoExtractorClass> makeStandIns(std::index_sequence<Index...>)
{
    return { MVApplicationInfoExtractorClass::of<StandIn<Index>>(kExtractorNames[Index])... };
}

std::optional<MVApplicationInfoExtractorClass> standIn(std::string_view name)
{
    static auto const standIns = makeStandIns(std::make_index_sequence<kExtractorNames.size()>());
    for (auto const& extractor : standIns) {
        if (extractor.name == name)
            return extractor;
    }
    return std::nullopt;
}

std::optional<std::string_view> registeredName(std::string const& bundleIdentifier)
{
    auto extractor = MVInfoExtractor::extractorForBundleIdentifier(bundleIdentifier);
    if (!extractor)
        return std::nullopt;
    return extractor->name;
}

class MVInfoExtractorRegistryTest : public capture_testing::DesktopTest {
protected:
    MVInfoExtractorRegistryTest()
    {
        MVInfoExtractor::resetRegistryForTesting(standIn);
        g_calls.clear();
    }
    ~MVInfoExtractorRegistryTest() override { MVInfoExtractor::resetRegistryForTesting(); }
};

TEST_F(MVInfoExtractorRegistryTest, BuiltInRegistrationsComeInTheirOrder)
{
    auto registrations = MVInfoExtractor::builtInRegistrations();
    std::vector<std::string_view> names;
    for (auto const& registration : registrations)
        names.push_back(registration.extractorName);
    std::vector<std::string_view> expected(kExtractorNames.begin(), kExtractorNames.end());
    expected.push_back("AdobeProjectPathInfoExtractor");
    EXPECT_EQ(names, expected);

    EXPECT_EQ(registrations[0].bundleIdentifiers,
        (std::vector<std::string> { "com.apple.FinalCut", "com.apple.FinalCutTrial", "com.apple.FinalCutPro",
            "com.apple.FinalCutPro10" }));
    EXPECT_EQ(registrations[1].bundleIdentifiers, (std::vector<std::string> { "org.mozilla.firefox",
                                                      "org.mozilla.firefoxdeveloperedition", "org.mozilla.nightly",
                                                      "org.mozilla.librewolf" }));
    EXPECT_EQ(registrations[2].bundleIdentifiers,
        (std::vector<std::string> { "com.apple.Safari", "com.apple.SafariTechnologyPreview" }));
    EXPECT_EQ(registrations[9].bundleIdentifiers, (std::vector<std::string> { "WhatsApp", "desktop.WhatsApp" }));
    auto const& premiere = registrations[13].bundleIdentifiers;
    ASSERT_EQ(premiere.size(), 20u);
    EXPECT_EQ(premiere.front(), "com.adobe.PremierePro.10");
    EXPECT_EQ(premiere[1], "com.adobe.PremierePro.11");
    EXPECT_EQ(premiere.back(), "com.adobe.PremierePro.29");
    EXPECT_EQ(registrations[14].bundleIdentifiers, (std::vector<std::string> { "com.adobe.AfterEffects" }));
}

TEST_F(MVInfoExtractorRegistryTest, IdentifiersAreLookedUpExactly)
{
    struct Case {
        std::string bundleIdentifier;
        std::optional<std::string_view> expected;
    };
    Case const cases[] = {
        { "com.adobe.PremierePro.9", std::nullopt },
        { "com.adobe.PremierePro.10", "AdobeProjectPathInfoExtractor" },
        { "com.adobe.PremierePro.29", "AdobeProjectPathInfoExtractor" },
        { "com.adobe.PremierePro.30", std::nullopt },
        { "com.adobe.AfterEffects", "AdobeProjectPathInfoExtractor" },
        { "com.apple.Safari", "SafariInfoExtractor" },
        { "com.apple.safari", std::nullopt },
        { "org.mozilla.librewolf", "FirefoxInfoExtractor" },
        { "com.apple.FinalCutPro10", "FinalCutInfoExtractor" },
        { "desktop.WhatsApp", "WhatsAppInfoExtractor" },
        { "notion.id", "NotionInfoExtractor" },
        { "com.microsoft.Outlook", "NewOutlookInfoExtractor" },
        { "com.microsoft.teams", "MicrosoftTeamsInfoExtractor" },
        { "com.apple.iChat", "MessagesInfoExtractor" },
        { "com.apple.mail", "MailWritingInfoExtractor" },
        { "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.bundleIdentifier);
        EXPECT_EQ(registeredName(c.bundleIdentifier), c.expected);
    }
    // Without extra identifiers no identifier is in two rows, so each row's class holds all of its own.
    for (auto const& registration : MVInfoExtractor::builtInRegistrations()) {
        for (auto const& bundleIdentifier : registration.bundleIdentifiers)
            EXPECT_EQ(registeredName(bundleIdentifier), registration.extractorName) << bundleIdentifier;
    }
}

TEST_F(MVInfoExtractorRegistryTest, ExtraIdentifiersJoinTheirBrowserWhereTheOrderAllows)
{
    struct Case {
        char const* name;
        char const* key;
        kit::Value value;
        std::string bundleIdentifier;
        std::optional<std::string_view> expected;
    };
    Case const cases[] = {
        { "Safari takes Firefox", MVInfoExtractor::kExtraBundleIdentifierSafariKey, "org.mozilla.firefox",
            "org.mozilla.firefox", "SafariInfoExtractor" },
        { "Firefox cannot take Safari", MVInfoExtractor::kExtraBundleIdentifierFirefoxKey, "com.apple.Safari",
            "com.apple.Safari", "SafariInfoExtractor" },
        { "Firefox takes Final Cut", MVInfoExtractor::kExtraBundleIdentifierFirefoxKey, "com.apple.FinalCut",
            "com.apple.FinalCut", "FirefoxInfoExtractor" },
        { "a new identifier for Safari", MVInfoExtractor::kExtraBundleIdentifierSafariKey, "com.example.WebKit",
            "com.example.WebKit", "SafariInfoExtractor" },
        { "a new identifier for Firefox", MVInfoExtractor::kExtraBundleIdentifierFirefoxKey, "net.waterfox.waterfox",
            "net.waterfox.waterfox", "FirefoxInfoExtractor" },
        { "Firefox cannot take Slack", MVInfoExtractor::kExtraBundleIdentifierFirefoxKey, "com.tinyspeck.slackmacgap",
            "com.tinyspeck.slackmacgap", "SlackInfoExtractor" },
        { "an empty text registers nothing", MVInfoExtractor::kExtraBundleIdentifierSafariKey, "", "", std::nullopt },
        { "a number is no identifier", MVInfoExtractor::kExtraBundleIdentifierSafariKey, 42, "42", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        m_home.tracker()->set(c.key, c.value);
        MVInfoExtractor::resetRegistryForTesting(standIn);
        EXPECT_EQ(registeredName(c.bundleIdentifier), c.expected);
        m_home.tracker()->removeObject(c.key);
    }
}

TEST_F(MVInfoExtractorRegistryTest, ExtraIdentifiersAreReadOnceWhenTheRegistryIsFilled)
{
    EXPECT_EQ(registeredName("com.example.WebKit"), std::nullopt);
    m_home.tracker()->set(MVInfoExtractor::kExtraBundleIdentifierSafariKey, "com.example.WebKit");
    EXPECT_EQ(registeredName("com.example.WebKit"), std::nullopt);
}

TEST_F(MVInfoExtractorRegistryTest, ALaterRegistrationReplacesAndNonConformingOnesAreDropped)
{
    auto slack = standIn("SlackInfoExtractor").value();
    MVInfoExtractor::addApplicationInfoExtractor(slack, "com.apple.Safari");
    EXPECT_EQ(registeredName("com.apple.Safari"), "SlackInfoExtractor");

    MVInfoExtractor::addApplicationInfoExtractor({ "NotAnExtractor", nullptr }, "com.apple.Safari");
    EXPECT_EQ(registeredName("com.apple.Safari"), "SlackInfoExtractor");
    MVInfoExtractor::addApplicationInfoExtractor(slack, "");
    EXPECT_EQ(registeredName(""), std::nullopt);
}

class CallInfoExtractorTest : public MVInfoExtractorRegistryTest {
protected:
    // An activity whose window the fallback would give the title «Inbox».
    std::shared_ptr<MVActivity> catalystShapedActivity(std::optional<std::string> bundleIdentifier)
    {
        auto application = app(std::move(bundleIdentifier), "Shaped");
        auto window = addWindow(application);
        window->addChild(kit::kAXGroupRole, { { kit::kAXSubroleAttribute, CatalystInfoExtractor::kContentGroupSubrole } })
            ->addChild(kit::kAXGroupRole)
            ->addChild(kit::kAXGroupRole)
            ->addChild(kAXHeadingRole, { { kit::kAXDescriptionAttribute, "Inbox" } });
        return activity(application, { window });
    }
};

TEST_F(CallInfoExtractorTest, ExactlyOneExtractorRuns)
{
    struct Case {
        char const* name;
        std::optional<std::string> bundleIdentifier;
        std::vector<std::string_view> calls;
        std::optional<std::string> title;
    };
    Case const cases[] = {
        { "registered", "com.tinyspeck.slackmacgap", { "SlackInfoExtractor" }, std::nullopt },
        { "fallback", "com.example.Unknown", {}, "Inbox" },
        { "fallback for a case variant", "com.apple.safari", {}, "Inbox" },
        { "none without a bundle identifier", std::nullopt, {}, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        auto activity = catalystShapedActivity(c.bundleIdentifier);
        MVInfoExtractor::callInfoExtractorForActivity(*activity);
        EXPECT_EQ(g_calls, c.calls);
        EXPECT_EQ(activity->details()->windowTitle(), c.title);
    }
}

TEST(MVInfoExtractorProgramRegistryTest, EveryExtractorOfTheProgramHoldsItsIdentifiers)
{
    capture_testing::TemporaryHome home;
    MVInfoExtractor::resetRegistryForTesting();
    kit::resetOnceValuesForTesting();
    ASSERT_TRUE(MVInfoExtractor::builtInExtractorClass("CatalystInfoExtractor"));
    for (auto const& registration : MVInfoExtractor::builtInRegistrations()) {
        auto extractor = MVInfoExtractor::builtInExtractorClass(registration.extractorName);
        for (auto const& bundleIdentifier : registration.bundleIdentifiers)
            EXPECT_EQ(MVInfoExtractor::extractorForBundleIdentifier(bundleIdentifier), extractor) << bundleIdentifier;
    }
    EXPECT_EQ(MVInfoExtractor::extractorForBundleIdentifier("com.example.Unknown"), std::nullopt);
}

TEST(MVInfoExtractorNoAccessibilityTest, TheSettingReplacesTheBuiltInList)
{
    std::set<std::string> const builtIn { "com.mathworks.matlab", "org.rstudio.RStudio", "org.datavyu",
        "com.serato.seratodj", "com.moleskine.journey" };
    struct Case {
        char const* name;
        kit::Value value;
        std::set<std::string> expected;
    };
    Case const cases[] = {
        { "missing", kit::Value(), builtIn },
        { "empty array", kit::Value::Array {}, {} },
        { "one identifier", kit::Value::Array { "com.example.Heavy" }, { "com.example.Heavy" } },
        { "not an array", "com.example.Heavy", builtIn },
        { "not all texts", kit::Value::Array { "com.example.Heavy", 3 }, builtIn },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        capture_testing::TemporaryHome home;
        home.tracker()->set(MVInfoExtractor::kExtraNoAccessibilityApplicationBundleIdentifiersKey, c.value);
        MVInfoExtractor::resetRegistryForTesting();
        kit::resetOnceValuesForTesting();
        EXPECT_EQ(MVInfoExtractor::noAccessibilityApplicationBundleIdentifiers(), c.expected);
        // Kept for the life of the process.
        home.tracker()->set(
            MVInfoExtractor::kExtraNoAccessibilityApplicationBundleIdentifiersKey, kit::Value::Array { "x" });
        EXPECT_EQ(MVInfoExtractor::noAccessibilityApplicationBundleIdentifiers(), c.expected);
    }
    MVInfoExtractor::resetRegistryForTesting();
    kit::resetOnceValuesForTesting();
}

}

TEST(MVInfoExtractorProgramRegistryTest, EveryRegistrationHasItsClassInTheProgram)
{
    capture_testing::TemporaryHome home;
    MVInfoExtractor::resetRegistryForTesting();
    kit::resetOnceValuesForTesting();
    for (auto const& registration : MVInfoExtractor::builtInRegistrations()) {
        SCOPED_TRACE(std::string(registration.extractorName));
        EXPECT_TRUE(MVInfoExtractor::builtInExtractorClass(registration.extractorName).has_value());
    }
    struct Case {
        char const* bundleIdentifier;
        char const* extractor;
    };
    Case const cases[] = {
        { "com.apple.FinalCut", "FinalCutInfoExtractor" },
        { "org.mozilla.librewolf", "FirefoxInfoExtractor" },
        { "com.apple.SafariTechnologyPreview", "SafariInfoExtractor" },
        { "com.apple.iChat", "MessagesInfoExtractor" },
        { "com.apple.mail", "MailWritingInfoExtractor" },
        { "com.apple.Notes", "NotesInfoExtractor" },
        { "com.skype.skype", "SkypeInfoExtractor" },
        { "com.tinyspeck.slackmacgap", "SlackInfoExtractor" },
        { "com.amazon.Amazon-Chime", "AmazonChimeInfoExtractor" },
        { "desktop.WhatsApp", "WhatsAppInfoExtractor" },
        { "notion.id", "NotionInfoExtractor" },
        { "com.microsoft.teams", "MicrosoftTeamsInfoExtractor" },
        { "com.microsoft.Outlook", "NewOutlookInfoExtractor" },
        { "com.adobe.PremierePro.24", "AdobeProjectPathInfoExtractor" },
        { "com.adobe.AfterEffects", "AdobeProjectPathInfoExtractor" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.bundleIdentifier);
        auto extractor = MVInfoExtractor::extractorForBundleIdentifier(c.bundleIdentifier);
        ASSERT_TRUE(extractor.has_value());
        EXPECT_EQ(extractor->name, c.extractor);
    }
    // Everything else falls back to the Catalyst extractor, which is not a registration.
    EXPECT_FALSE(MVInfoExtractor::extractorForBundleIdentifier("com.apple.TextEdit").has_value());
}
