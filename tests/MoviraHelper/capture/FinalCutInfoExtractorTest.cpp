#include "MoviraHelper/capture/FinalCutInfoExtractor.h"

#include <gtest/gtest.h>

#include <functional>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"
#include "tests/MoviraHelper/capture/CountingAccessibilityBackend.h"

namespace {

using Element = std::shared_ptr<kit::SimulatedElement>;
using Texts = std::vector<std::string>;

constexpr auto kSplitGroup = "AXSplitGroup";
constexpr auto kCell = "AXCell";

// The browser of a Final Cut window:
//   window ─ split group ─ group ─ split group ─ pane ─ split group ─ group ─ split group (browser)
//   browser ─ scroll area (AXContents: the first outline)
//           ─ group ─ split group ─ scroll area ─ the second outline (a child)
class FinalCutInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    std::shared_ptr<kit::SimulatedApplication> m_app = app("com.apple.FinalCut", "Final Cut Pro");

    // A window with one inner split group, into which panes are put.
    Element addEditingWindow(Element* innerSplitGroup)
    {
        auto window = addWindow(m_app);
        *innerSplitGroup = window->addChild(kSplitGroup)->addChild(kit::kAXGroupRole)->addChild(kSplitGroup);
        return window;
    }

    // A pane at the position (top-left, as the application reports it; none: unreadable) and
    // the browser split group inside it.
    static Element addPane(Element const& innerSplitGroup, std::optional<kit::Point> position,
        kit::Size size = { 1440, 400 })
    {
        kit::Value::Dictionary frame { { kit::kAXSizeAttribute, size } };
        if (position)
            frame[kit::kAXPositionAttribute] = *position;
        return innerSplitGroup->addChild(kit::kAXGroupRole, std::move(frame))
            ->addChild(kSplitGroup)
            ->addChild(kit::kAXGroupRole)
            ->addChild(kSplitGroup);
    }

    static Element addContentsOutline(Element const& browser)
    {
        auto scrollArea = browser->addChild(kit::kAXScrollAreaRole);
        auto outline = scrollArea->addChild(kit::kAXOutlineRole);
        scrollArea->setAttribute("AXContents", kit::Value::Array { outline->reference() });
        return outline;
    }

    static Element addChildOutline(Element const& browser)
    {
        return browser->addChild(kit::kAXGroupRole)
            ->addChild(kSplitGroup)
            ->addChild(kit::kAXScrollAreaRole)
            ->addChild(kit::kAXOutlineRole);
    }

    // A row whose text sits in a text field; disclosed by `parent` when one is given.
    static Element addRow(Element const& outline, std::optional<std::string> text, Element const& parent = nullptr)
    {
        auto row = outline->addChild(kit::kAXRowRole);
        if (text)
            row->addChild(kit::kAXTextFieldRole, { { kit::kAXValueAttribute, *text } });
        if (parent)
            row->setAttribute("AXDisclosedByRow", parent->reference());
        return row;
    }

    static void select(Element const& outline, std::vector<Element> const& rows)
    {
        kit::Value::Array selected;
        for (auto const& row : rows)
            selected.push_back(row->reference());
        outline->setAttribute(kit::kAXSelectedRowsAttribute, std::move(selected));
    }

    Texts componentsFor(std::vector<Element> const& windows)
    {
        auto made = activity(m_app, windows);
        FinalCutInfoExtractor::writeDetailsForActivity(*made);
        return made->details()->pathComponents();
    }
};

TEST_F(FinalCutInfoExtractorTest, TheSelectedRowsOfBothOutlinesWithTheRowsThatDiscloseThem)
{
    struct Case {
        char const* name;
        bool selectInFirst;
        bool selectInSecond;
        Texts expected;
    };
    Case const cases[] = {
        { "both selected: the first chain comes first", true, true, { "Library", "Event", "Trailer", "Clip" } },
        { "only the first outline", true, false, { "Library", "Event", "Trailer" } },
        { "only the second outline", false, true, { "Clip" } },
        { "nothing selected", false, false, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Element inner;
        auto window = addEditingWindow(&inner);
        auto browser = addPane(inner, kit::Point { 0, 100 });
        auto first = addContentsOutline(browser);
        auto library = addRow(first, "Library");
        auto event = addRow(first, "Event", library);
        auto trailer = addRow(first, "Trailer", event);
        auto second = addChildOutline(browser);
        auto clip = addRow(second, "Clip");
        if (c.selectInFirst)
            select(first, { trailer });
        if (c.selectInSecond)
            select(second, { clip });
        EXPECT_EQ(componentsFor({ window }), c.expected);
    }
}

TEST_F(FinalCutInfoExtractorTest, RowsWithoutTextAreLeftOutOfTheChain)
{
    Element inner;
    auto window = addEditingWindow(&inner);
    auto outline = addContentsOutline(addPane(inner, kit::Point { 0, 100 }));
    auto library = addRow(outline, std::nullopt);
    auto event = addRow(outline, "Event", library);
    auto untitled = addRow(outline, "", event);
    select(outline, { addRow(outline, "Trailer", untitled), library });
    EXPECT_EQ(componentsFor({ window }), (Texts { "Event", "Trailer" }));
}

TEST_F(FinalCutInfoExtractorTest, ExistingPathComponentsAreKeptWithoutReadingTheTree)
{
    Element inner;
    auto window = addEditingWindow(&inner);
    auto outline = addContentsOutline(addPane(inner, kit::Point { 0, 100 }));
    select(outline, { addRow(outline, "Library") });

    auto counting = capture_testing::CountingAccessibilityBackend::installOver(m_desktop);
    auto made = activity(m_app, { window });
    made->details()->setPathComponents({ "Earlier" });
    counting->counts().reset();
    FinalCutInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(made->details()->pathComponents(), Texts { "Earlier" });
    EXPECT_EQ(counting->counts().total(), 0);
}

TEST_F(FinalCutInfoExtractorTest, WindowsAreTakenInOrderUntilOneYieldsComponents)
{
    auto plain = addWindow(m_app);
    plain->addChild(kit::kAXGroupRole)->addChild(kSplitGroup);
    Element inner;
    auto editing = addEditingWindow(&inner);
    auto outline = addContentsOutline(addPane(inner, kit::Point { 0, 100 }));
    select(outline, { addRow(outline, "Second window") });
    Element laterInner;
    auto later = addEditingWindow(&laterInner);
    auto laterOutline = addContentsOutline(addPane(laterInner, kit::Point { 0, 100 }));
    select(laterOutline, { addRow(laterOutline, "Third window") });

    EXPECT_EQ(componentsFor({ plain, editing, later }), Texts { "Second window" });
    EXPECT_EQ(componentsFor({ plain }), Texts {});

    auto unread = MVActivity::create(m_app->runningApplication());
    FinalCutInfoExtractor::writeDetailsForActivity(*unread);
    EXPECT_TRUE(unread->details()->pathComponents().empty());
}

TEST_F(FinalCutInfoExtractorTest, ThePaneReachingHighestOnTheScreenIsRead)
{
    struct Case {
        char const* name;
        std::optional<kit::Point> firstPosition;
        std::optional<kit::Point> secondPosition;
        Texts expected;
    };
    // On a 900-point screen a pane 400 high at y 100 reaches 800 up; at y 500, 400 up.
    Case const cases[] = {
        { "the higher one comes second", kit::Point { 0, 500 }, kit::Point { 0, 100 }, { "Second pane" } },
        { "the higher one comes first", kit::Point { 0, 100 }, kit::Point { 0, 500 }, { "First pane" } },
        { "equal heights: children order", kit::Point { 0, 100 }, kit::Point { 700, 100 }, { "First pane" } },
        { "an unreadable frame sorts last", std::nullopt, kit::Point { 0, 480 }, { "Second pane" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Element inner;
        auto window = addEditingWindow(&inner);
        auto firstOutline = addContentsOutline(addPane(inner, c.firstPosition));
        select(firstOutline, { addRow(firstOutline, "First pane") });
        // The second pane sits in a second inner split group: candidates of all of them compete.
        auto secondInner = window->children().front()->addChild(kit::kAXGroupRole)->addChild(kSplitGroup);
        auto secondOutline = addContentsOutline(addPane(secondInner, c.secondPosition));
        select(secondOutline, { addRow(secondOutline, "Second pane") });
        EXPECT_EQ(componentsFor({ window }), c.expected);
    }
}

TEST_F(FinalCutInfoExtractorTest, OnlyTheFirstOutlineOfTheScrollAreasIsLookedAt)
{
    Element inner;
    auto window = addEditingWindow(&inner);
    auto browser = addPane(inner, kit::Point { 0, 100 });
    // A scroll area without an outline is passed over; the next one's outline has no selection.
    browser->addChild(kit::kAXScrollAreaRole)->addChild(kit::kAXOutlineRole);
    auto unselected = addContentsOutline(browser);
    addRow(unselected, "Unselected");
    auto later = addContentsOutline(browser);
    select(later, { addRow(later, "Later") });
    EXPECT_EQ(componentsFor({ window }), Texts {});

    auto second = addChildOutline(browser);
    select(second, { addRow(second, "Clip") });
    EXPECT_EQ(componentsFor({ window }), Texts { "Clip" });
}

TEST_F(FinalCutInfoExtractorTest, FirstTextOfElement)
{
    auto window = addWindow(m_app);
    struct Case {
        char const* name;
        std::function<void(Element const&)> build;
        std::optional<std::string> expected;
    };
    auto text = [](Element const& parent, char const* role, std::string value) {
        return parent->addChild(role, { { kit::kAXValueAttribute, std::move(value) } });
    };
    Case const cases[] = {
        { "no children", [](Element const&) {}, std::nullopt },
        { "a text field", [&](Element const& row) { text(row, kit::kAXTextFieldRole, "Field"); }, "Field" },
        { "an empty text field, then a static text",
            [&](Element const& row) {
                text(row, kit::kAXTextFieldRole, "");
                text(row, kit::kAXTextFieldRole, "Later field");
                text(row, kit::kAXStaticTextRole, "Static");
            },
            "Static" },
        { "a text field before a static text wins",
            [&](Element const& row) {
                text(row, kit::kAXStaticTextRole, "Static");
                text(row, kit::kAXTextFieldRole, "Field");
            },
            "Field" },
        { "a group inside a cell",
            [&](Element const& row) { text(row->addChild(kCell)->addChild(kit::kAXGroupRole), kit::kAXStaticTextRole, "Deep"); },
            "Deep" },
        { "a cell without text, then a group",
            [&](Element const& row) {
                row->addChild(kCell)->addChild("AXImage");
                text(row->addChild(kit::kAXGroupRole), kit::kAXStaticTextRole, "Grouped");
            },
            "Grouped" },
        { "a number value is no text",
            [&](Element const& row) { row->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, 3 } }); },
            std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = window->addChild(kit::kAXRowRole);
        c.build(row);
        EXPECT_EQ(FinalCutInfoExtractor::firstTextOfElement(handle(row)), c.expected);
    }
}

TEST_F(FinalCutInfoExtractorTest, DisclosingRowChainEndsAtATopLevelRowOrACycle)
{
    auto outline = addWindow(m_app)->addChild(kit::kAXOutlineRole);
    auto top = addRow(outline, "Top");
    auto middle = addRow(outline, "Middle", top);
    auto row = addRow(outline, "Row", middle);
    EXPECT_EQ(FinalCutInfoExtractor::textsOfElements(FinalCutInfoExtractor::disclosingRowChain(handle(row))),
        (Texts { "Top", "Middle", "Row" }));
    EXPECT_EQ(FinalCutInfoExtractor::disclosingRowChain(handle(top)).size(), 1u);

    // A row disclosed by its own descendant must not hang the tick.
    top->setAttribute("AXDisclosedByRow", row->reference());
    EXPECT_EQ(FinalCutInfoExtractor::disclosingRowChain(handle(row)).size(), kMaximumAccessibilityWalkDepth);
}

}
