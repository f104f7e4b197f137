#include "MoviraHelper/capture/GeneralAccessibilityInfoExtractor.h"

#include <gtest/gtest.h>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

namespace {

class GeneralAccessibilityInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    // A save panel: a sheet of the window, or a window of its own.
    static void addSavePanel(std::shared_ptr<kit::SimulatedElement> const& parent, std::string const& role)
    {
        auto panel = parent->addChild(role);
        panel->addChild(kit::kAXButtonRole);
        panel->addChild(kit::kAXStaticTextRole, { { kit::kAXIdentifierAttribute, "nameFieldLabel" } });
    }
};

TEST_F(GeneralAccessibilityInfoExtractorTest, ASaveSheetMarksTheActivity)
{
    auto application = app("com.example.Editor");
    auto plain = addWindow(application);
    plain->addChild(kit::kAXSheetRole)->addChild(kit::kAXStaticTextRole, { { kit::kAXIdentifierAttribute, 3 } });
    auto document = addWindow(application);
    addSavePanel(document, kit::kAXSheetRole);

    auto marked = activity(application, { plain, document });
    GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*marked);
    EXPECT_TRUE(marked->hasFileSheet());

    auto unmarked = activity(application, { plain });
    GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*unmarked);
    EXPECT_FALSE(unmarked->hasFileSheet());
}

TEST_F(GeneralAccessibilityInfoExtractorTest, ASavePanelOfItsOwnOrAGroupDoesNotMarkTheActivity)
{
    auto application = app("com.example.Editor");
    auto document = addWindow(application);
    addSavePanel(document, kit::kAXGroupRole);
    auto panel = addWindow(application);
    addSavePanel(application->accessibility(), kit::kAXWindowRole);

    auto made = activity(application, { document, panel });
    GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*made);
    EXPECT_FALSE(made->hasFileSheet());
}

TEST_F(GeneralAccessibilityInfoExtractorTest, WebApplicationsOfChromiumBrowsersGetTheirGroupTitle)
{
    struct Case {
        char const* name;
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> existingTitle;
        std::string groupTitle;
        std::string groupDescription;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "title equals description", "com.google.Chrome.app.abcdef", std::nullopt, "Mail", "Mail", "Mail" },
        { "description differs", "com.google.Chrome.app.abcdef", std::nullopt, "Mail", "Inbox", std::nullopt },
        { "empty title", "com.google.Chrome.app.abcdef", std::nullopt, "", "", std::nullopt },
        { "brave web application", "com.brave.Browser.app.abcdef", std::nullopt, "Mail", "Mail", std::nullopt },
        { "the browser itself", "com.google.Chrome", std::nullopt, "Mail", "Mail", std::nullopt },
        { "prefix without the dot", "com.google.Chrome.appx", std::nullopt, "Mail", "Mail", std::nullopt },
        { "other Chromium browser", "com.microsoft.edgemac.app.xyz", std::nullopt, "Teams", "Teams", "Teams" },
        { "a title read before is kept", "com.google.Chrome.app.abcdef", "Read before", "Mail", "Mail", "Read before" },
        { "no bundle identifier", std::nullopt, std::nullopt, "Mail", "Mail", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto application = app(c.bundleIdentifier);
        auto window = addWindow(application);
        window->addChild(kit::kAXButtonRole);
        window->addChild(kit::kAXGroupRole,
            { { kit::kAXTitleAttribute, c.groupTitle }, { kit::kAXDescriptionAttribute, c.groupDescription } });
        auto made = activity(application, { window });
        made->details()->setWindowTitle(c.existingTitle);
        GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*made);
        EXPECT_EQ(made->details()->windowTitle(), c.expected);
    }
}

TEST_F(GeneralAccessibilityInfoExtractorTest, TheFirstWindowWithAMatchingGroupWins)
{
    auto application = app("com.google.Chrome.app.abcdef");
    auto noGroup = addWindow(application);
    noGroup->addChild(kit::kAXButtonRole);
    auto noDescription = addWindow(application);
    noDescription->addChild(kit::kAXGroupRole, { { kit::kAXTitleAttribute, "Lone" } });
    auto matching = addWindow(application);
    matching->addChild(kit::kAXGroupRole,
        { { kit::kAXTitleAttribute, "Calendar" }, { kit::kAXDescriptionAttribute, "Calendar" } });
    auto later = addWindow(application);
    later->addChild(kit::kAXGroupRole, { { kit::kAXTitleAttribute, "Later" }, { kit::kAXDescriptionAttribute, "Later" } });

    auto made = activity(application, { noGroup, noDescription, matching, later });
    GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*made);
    EXPECT_EQ(made->details()->windowTitle(), "Calendar");
}

TEST_F(GeneralAccessibilityInfoExtractorTest, AnActivityWhoseWindowsWereNotReadIsLeftAlone)
{
    auto application = app("com.google.Chrome.app.abcdef");
    auto made = MVActivity::create(application->runningApplication());
    GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(*made);
    EXPECT_FALSE(made->hasFileSheet());
    EXPECT_EQ(made->details()->windowTitle(), std::nullopt);
}

TEST(GeneralAccessibilityInfoExtractorPrefixTest, EveryChromiumBrowserButBraveHasAPrefix)
{
    auto const& prefixes = GeneralAccessibilityInfoExtractor::webApplicationBundleIdentifierPrefixes();
    EXPECT_TRUE(prefixes.contains("com.google.Chrome.app."));
    for (auto const& prefix : prefixes) {
        EXPECT_EQ(prefix.find("brave"), std::string::npos) << prefix;
        EXPECT_TRUE(prefix.ends_with(".app.")) << prefix;
    }
}

}
