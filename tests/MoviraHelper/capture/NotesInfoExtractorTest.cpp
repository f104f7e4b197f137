#include "MoviraHelper/capture/NotesInfoExtractor.h"

#include <gtest/gtest.h>

#include <functional>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "kit/foundation/ProcessInfo.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

namespace {

using Element = std::shared_ptr<kit::SimulatedElement>;
using Texts = std::vector<std::string>;

constexpr auto kSplitGroup = "AXSplitGroup";
constexpr auto kCell = "AXCell";

// A Notes window: split group ─ scroll area ─ table, whose selected row holds a cell with the
// note's title in a static text. On macOS 13 the split group is the window's child; before, a
// child of the window's first child.
class NotesInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    NotesInfoExtractorTest() { kit::ProcessInfo::setOperatingSystemVersionForTesting(kit::OperatingSystemVersion { 14, 2, 0 }); }
    ~NotesInfoExtractorTest() override { kit::ProcessInfo::setOperatingSystemVersionForTesting(std::nullopt); }

    std::shared_ptr<kit::SimulatedApplication> m_app = app("com.apple.Notes", "Notes");

    enum class SplitGroupPlace { InWindow, InFirstChild };

    Element addNotesWindow(Element* table, SplitGroupPlace place = SplitGroupPlace::InWindow)
    {
        auto window = addWindow(m_app);
        auto parent = place == SplitGroupPlace::InWindow ? window : window->addChild(kit::kAXGroupRole);
        *table = parent->addChild(kSplitGroup)->addChild(kit::kAXScrollAreaRole)->addChild(kit::kAXTableRole);
        return window;
    }

    static Element addNoteRow(Element const& table, std::string title)
    {
        auto row = table->addChild(kit::kAXRowRole);
        row->addChild(kCell)->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, std::move(title) } });
        return row;
    }

    static void select(Element const& table, std::vector<Element> const& rows)
    {
        kit::Value::Array selected;
        for (auto const& row : rows)
            selected.push_back(row->reference());
        table->setAttribute(kit::kAXSelectedRowsAttribute, std::move(selected));
    }

    Texts componentsFor(std::vector<Element> const& windows)
    {
        auto made = activity(m_app, windows);
        NotesInfoExtractor::writeDetailsForActivity(*made);
        return made->details()->pathComponents();
    }
};

TEST_F(NotesInfoExtractorTest, TheSelectedRowsTextBelowItsInnermostCell)
{
    auto text = [](Element const& parent, std::string value) {
        parent->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, std::move(value) } });
    };
    struct Case {
        char const* name;
        std::function<void(Element const&)> build;
        Texts expected;
    };
    Case const cases[] = {
        { "a cell with a static text", [&](Element const& row) { text(row->addChild(kCell), "Groceries"); }, { "Groceries" } },
        { "a cell inside a cell is followed down",
            [&](Element const& row) {
                auto outer = row->addChild(kCell);
                text(outer, "Outer");
                text(outer->addChild(kCell), "Inner");
            },
            { "Inner" } },
        { "a cell without children", [](Element const& row) { row->addChild(kCell); }, {} },
        { "an empty text", [&](Element const& row) { text(row->addChild(kCell), ""); }, {} },
        { "no cell: the row's own text", [&](Element const& row) { text(row, "Direct"); }, { "Direct" } },
        { "the first static text counts",
            [&](Element const& row) {
                auto cell = row->addChild(kCell);
                cell->addChild(kit::kAXStaticTextRole);
                text(cell, "Second");
            },
            {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Element table;
        auto window = addNotesWindow(&table);
        auto row = table->addChild(kit::kAXRowRole);
        c.build(row);
        select(table, { row });
        EXPECT_EQ(componentsFor({ window }), c.expected);
    }
}

TEST_F(NotesInfoExtractorTest, OnlyTheFirstSelectedRowIsRead)
{
    Element table;
    auto window = addNotesWindow(&table);
    auto first = addNoteRow(table, "First");
    select(table, { addNoteRow(table, "Second"), first });
    EXPECT_EQ(componentsFor({ window }), Texts { "Second" });
    select(table, {});
    EXPECT_EQ(componentsFor({ window }), Texts {});
}

TEST_F(NotesInfoExtractorTest, TheFirstScrollAreaWithATableIsUsed)
{
    auto window = addWindow(m_app);
    auto split = window->addChild(kSplitGroup);
    split->addChild(kit::kAXScrollAreaRole)->addChild(kit::kAXOutlineRole);
    split->addChild(kit::kAXTableRole);
    auto table = split->addChild(kit::kAXScrollAreaRole)->addChild(kit::kAXTableRole);
    select(table, { addNoteRow(table, "Second scroll area") });
    auto later = split->addChild(kit::kAXScrollAreaRole)->addChild(kit::kAXTableRole);
    select(later, { addNoteRow(later, "Third scroll area") });
    EXPECT_EQ(componentsFor({ window }), Texts { "Second scroll area" });
}

TEST_F(NotesInfoExtractorTest, WhereTheSplitGroupIsDependsOnTheSystemVersion)
{
    struct Case {
        char const* name;
        kit::OperatingSystemVersion version;
        SplitGroupPlace place;
        Texts expected;
    };
    Case const cases[] = {
        { "macOS 13.0: in the window", { 13, 0, 0 }, SplitGroupPlace::InWindow, { "Note" } },
        { "macOS 13.0: below the first child is not looked at", { 13, 0, 0 }, SplitGroupPlace::InFirstChild, {} },
        { "macOS 12: below the first child", { 12, 7, 9 }, SplitGroupPlace::InFirstChild, { "Note" } },
        { "macOS 12: in the window is not looked at", { 12, 7, 9 }, SplitGroupPlace::InWindow, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::ProcessInfo::setOperatingSystemVersionForTesting(c.version);
        Element table;
        auto window = addNotesWindow(&table, c.place);
        select(table, { addNoteRow(table, "Note") });
        EXPECT_EQ(componentsFor({ window }), c.expected);
    }

    // Before macOS 13 only the first child is looked into.
    kit::ProcessInfo::setOperatingSystemVersionForTesting(kit::OperatingSystemVersion { 12, 0, 0 });
    auto window = addWindow(m_app);
    window->addChild(kit::kAXButtonRole);
    auto table = window->addChild(kit::kAXGroupRole)->addChild(kSplitGroup)->addChild(kit::kAXScrollAreaRole)->addChild(
        kit::kAXTableRole);
    select(table, { addNoteRow(table, "Second child") });
    EXPECT_EQ(componentsFor({ window, addWindow(m_app) }), Texts {});
}

TEST_F(NotesInfoExtractorTest, TheFirstWindowWithANoteDecides)
{
    Element emptyTable;
    auto empty = addNotesWindow(&emptyTable);
    Element table;
    auto window = addNotesWindow(&table);
    select(table, { addNoteRow(table, "Second window") });
    Element laterTable;
    auto later = addNotesWindow(&laterTable);
    select(laterTable, { addNoteRow(laterTable, "Third window") });
    EXPECT_EQ(componentsFor({ addWindow(m_app), empty, window, later }), Texts { "Second window" });

    auto unread = MVActivity::create(m_app->runningApplication());
    unread->details()->setPathComponents({ "Earlier" });
    NotesInfoExtractor::writeDetailsForActivity(*unread);
    EXPECT_EQ(unread->details()->pathComponents(), Texts { "Earlier" });
}

}
