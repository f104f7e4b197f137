#include "MoviraHelper/capture/NotionInfoExtractor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

namespace {

using Element = std::shared_ptr<kit::SimulatedElement>;
using Texts = std::vector<std::string>;

constexpr auto kLink = "AXLink";

// A Notion window at (100, 50). Its page content is a web area; the breadcrumb lies below it:
//   page ─ group ─ group ─ group ─ web area ─ group ─ group ─ group ─ (group, group ─ group ─ group ─ group ─ items)
class NotionInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    std::shared_ptr<kit::SimulatedApplication> m_app = app("notion.id", "Notion");

    Element addNotionWindow(kit::Point origin = { 100, 50 })
    {
        return addWindow(m_app, { { kit::kAXPositionAttribute, origin }, { kit::kAXSizeAttribute, kit::Size { 1200, 800 } } });
    }

    // A window whose scroll area holds the page's web area.
    Element addPageWindow(Element* page, std::string title = "")
    {
        auto window = addNotionWindow();
        *page = window->addChild(kit::kAXScrollAreaRole)->addChild(kAXWebAreaRole, { { kit::kAXTitleAttribute, title } });
        return window;
    }

    static Element groupsDown(Element element, int levels)
    {
        for (int level = 0; level < levels; ++level)
            element = element->addChild(kit::kAXGroupRole);
        return element;
    }

    // The element that holds the breadcrumb's items.
    static Element addBreadcrumb(Element const& page)
    {
        auto inner = groupsDown(page, 3)->addChild(kAXWebAreaRole);
        auto rows = groupsDown(inner, 3);
        rows->addChild(kit::kAXGroupRole);
        return groupsDown(rows->addChild(kit::kAXGroupRole), 3);
    }

    static void addLink(Element const& parent, std::string title)
    {
        parent->addChild(kLink, { { kit::kAXTitleAttribute, std::move(title) } });
    }
    static void addButton(Element const& parent, std::string text)
    {
        parent->addChild(kit::kAXButtonRole)
            ->addChild(kit::kAXGroupRole)
            ->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, std::move(text) } });
    }

    std::shared_ptr<MVActivity> run(std::vector<Element> const& windows)
    {
        auto made = activity(m_app, windows);
        NotionInfoExtractor::writeDetailsForActivity(*made);
        return made;
    }
};

TEST_F(NotionInfoExtractorTest, TheBreadcrumbItemsBecomeThePathComponents)
{
    struct Case {
        char const* name;
        std::function<void(Element const&)> items;
        Texts expected;
    };
    Case const cases[] = {
        { "two links and the button; nothing after the button is read",
            [](Element const& items) {
                addLink(items, "Company");
                addLink(items, "Projects");
                addButton(items, "Roadmap");
                addLink(items, "After");
            },
            { "Company", "Projects", "Roadmap" } },
        { "an empty link title and an empty button text add nothing",
            [](Element const& items) {
                addLink(items, "");
                addButton(items, "");
                addLink(items, "Projects");
            },
            { "Projects" } },
        { "a group is judged by its first child",
            [](Element const& items) {
                addLink(items->addChild(kit::kAXGroupRole), "Grouped");
                items->addChild(kit::kAXGroupRole);
                addButton(items->addChild(kit::kAXGroupRole), "Page");
            },
            { "Grouped", "Page" } },
        { "other roles and a button without children are passed over",
            [](Element const& items) {
                items->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "/" } });
                items->addChild(kit::kAXButtonRole);
                addLink(items, "Company");
            },
            { "Company" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Element page;
        auto window = addPageWindow(&page);
        c.items(addBreadcrumb(page));
        EXPECT_EQ(run({ window })->details()->pathComponents(), c.expected);
    }
}

TEST_F(NotionInfoExtractorTest, ThePageIsTheOutermostWebAreaAboveTheOneHitBelowTheOrigin)
{
    // No scroll area: the web content is hit-tested 10 right of and 60 below the window's origin.
    auto window = addNotionWindow();
    auto page = window->addChild(kit::kAXGroupRole)->addChild(kAXWebAreaRole);
    auto hit = page->addChild(kit::kAXGroupRole)->addChild(kAXWebAreaRole, { { kit::kAXTitleAttribute, "Roadmap" } });
    m_app->addHitTestEntry(kit::Rect(110, 110, 1, 1), hit);
    addLink(addBreadcrumb(page), "Found from the page");
    addLink(addBreadcrumb(hit), "Found from the hit web area");

    auto made = run({ window });
    EXPECT_EQ(made->details()->pathComponents(), Texts { "Found from the page" });
    EXPECT_EQ(made->details()->windowTitle(), "Roadmap");

    // Without a web area above it, the one hit is the page.
    auto lone = addNotionWindow({ 300, 50 });
    auto area = lone->addChild(kit::kAXGroupRole)->addChild(kAXWebAreaRole);
    m_app->addHitTestEntry(kit::Rect(310, 110, 1, 1), area);
    addLink(addBreadcrumb(area), "Lone");
    EXPECT_EQ(run({ lone })->details()->pathComponents(), Texts { "Lone" });
}

TEST_F(NotionInfoExtractorTest, AWindowWithoutTheSecondRowGroupIsPassedOver)
{
    Element shallowPage;
    auto shallow = addPageWindow(&shallowPage);
    // Below the inner web area's groups there is one group only.
    groupsDown(groupsDown(groupsDown(shallowPage, 3)->addChild(kAXWebAreaRole), 3), 4)
        ->addChild(kLink, { { kit::kAXTitleAttribute, "Unreachable" } });
    Element page;
    auto window = addPageWindow(&page);
    addLink(addBreadcrumb(page), "Second window");

    EXPECT_EQ(run({ shallow, window })->details()->pathComponents(), Texts { "Second window" });
}

TEST_F(NotionInfoExtractorTest, WithoutABreadcrumbTheWindowTitleStandsInAsDocumentPath)
{
    struct Case {
        char const* name;
        bool withWindow;
        std::optional<std::string> title;
        std::optional<std::string> documentPath;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "no windows, a title", false, "Roadmap", std::nullopt, "Roadmap" },
        { "a window without breadcrumb", true, "Roadmap", std::nullopt, "Roadmap" },
        { "a document path is kept", false, "Roadmap", "notion://page", "notion://page" },
        { "an empty title", false, "", std::nullopt, std::nullopt },
        { "no title", false, std::nullopt, std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Element page;
        std::vector<Element> windows;
        if (c.withWindow)
            windows.push_back(addPageWindow(&page));
        auto made = activity(m_app, windows);
        made->details()->setWindowTitle(c.title);
        made->details()->setDocumentPath(c.documentPath);
        NotionInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(made->details()->documentPath(), c.expected);
        EXPECT_TRUE(made->details()->pathComponents().empty());
    }

    // The title the web content gives a window without one serves as well.
    Element page;
    auto titled = addPageWindow(&page, "Meeting notes");
    EXPECT_EQ(run({ titled })->details()->documentPath(), "Meeting notes");
}

// With advanced accessibility tracking on, the extractor has the application expose its web
// content, through the defaults tool as well.
TEST_F(NotionInfoExtractorTest, SwitchesOnAdvancedAccessibilityUnlessTheWindowsWereNotRead)
{
    auto tool = m_home.root() / "defaults";
    auto log = m_home.root() / "defaults.log";
    std::ofstream(tool) << "#!/bin/sh\necho \"$@\" >> '" << log.string() << "'\n";
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    setDefaultsToolPath(tool);
    kit::resetOnceValuesForTesting();
    HelperPreferences::sharedInstance()->setAdvancedAccessibilityTrackingEnabled(true);
    m_app->accessibility()->setAttribute(kAXEnhancedUserInterfaceAttribute, false);
    auto toolLog = [&] {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };

    auto unread = MVActivity::create(m_app->runningApplication());
    unread->details()->setWindowTitle("Roadmap");
    NotionInfoExtractor::writeDetailsForActivity(*unread);
    EXPECT_EQ(m_app->accessibility()->attribute(kAXEnhancedUserInterfaceAttribute), kit::Value(false));
    EXPECT_EQ(unread->details()->documentPath(), std::nullopt);
    EXPECT_EQ(toolLog(), "");

    run({ addNotionWindow() });
    EXPECT_EQ(m_app->accessibility()->attribute(kAXEnhancedUserInterfaceAttribute), kit::Value(true));
    EXPECT_EQ(toolLog(), "write notion.id voiceOverOnOffKey -bool true\n");

    setDefaultsToolPath(std::nullopt);
    kit::resetOnceValuesForTesting();
}

}
