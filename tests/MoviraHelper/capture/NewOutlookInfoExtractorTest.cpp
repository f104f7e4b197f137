#include "MoviraHelper/capture/NewOutlookInfoExtractor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

namespace {

using Element = std::shared_ptr<kit::SimulatedElement>;
using Texts = std::vector<std::string>;

constexpr auto kSplitGroup = "AXSplitGroup";
constexpr auto kCell = "AXCell";
constexpr auto kExample = "Subject: Budget, Sender: Anna Berg, Yesterday";

// A window of the new Outlook with nested split groups:
//   window ─ split group ─ split group (inner)
//   inner ─ scroll area ─ outline of folders (rows: cell ─ group ─ static text)
//         ─ split group (message area) ─ group ─ scroll area ─ table of messages (rows: cell
//                                        with the summary as description)
//                                      ─ group (reading pane)
class NewOutlookInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    NewOutlookInfoExtractorTest() { kit::resetOnceValuesForTesting(); }
    ~NewOutlookInfoExtractorTest() override
    {
        kit::Log::resetForTesting();
        kit::Localization::resetForTesting();
        kit::resetOnceValuesForTesting();
    }

    std::shared_ptr<kit::SimulatedApplication> m_app = app("com.microsoft.Outlook", "Microsoft Outlook");

    Element addNestedWindow(Element* inner)
    {
        auto window = addWindow(m_app);
        *inner = window->addChild(kSplitGroup)->addChild(kSplitGroup);
        return window;
    }

    static Element addFolderOutline(Element const& inner) { return inner->addChild(kit::kAXScrollAreaRole)->addChild(kit::kAXOutlineRole); }

    static Element addFolder(Element const& outline, std::string name, Element const& parent = nullptr)
    {
        auto row = outline->addChild(kit::kAXRowRole);
        row->addChild(kCell)->addChild(kit::kAXGroupRole)->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, std::move(name) } });
        if (parent)
            row->setAttribute("AXDisclosedByRow", parent->reference());
        return row;
    }

    static void select(Element const& list, std::vector<Element> const& rows)
    {
        kit::Value::Array selected;
        for (auto const& row : rows)
            selected.push_back(row->reference());
        list->setAttribute(kit::kAXSelectedRowsAttribute, std::move(selected));
    }

    // The message list with one row, selected unless told otherwise; gives the row's cell.
    static Element addMessageList(Element const& area, std::optional<std::string> description, bool selected = true)
    {
        auto table = area->addChild(kit::kAXGroupRole)->addChild(kit::kAXScrollAreaRole)->addChild(kit::kAXTableRole);
        auto row = table->addChild(kit::kAXRowRole);
        kit::Value::Dictionary attributes;
        if (description)
            attributes[kit::kAXDescriptionAttribute] = *description;
        auto cell = row->addChild(kCell, std::move(attributes));
        if (selected)
            select(table, { row });
        return cell;
    }

    // The reading pane: the subject as its first static text, the sender as a button in a text
    // of its scroll area.
    static Element addReadingPane(Element const& area, std::string subject, std::vector<std::string> senders)
    {
        auto pane = area->addChild(kit::kAXGroupRole);
        pane->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, std::move(subject) } });
        auto scrollArea = pane->addChild(kit::kAXScrollAreaRole);
        for (auto& sender : senders)
            scrollArea->addChild(kit::kAXStaticTextRole)->addChild(kit::kAXButtonRole, { { kit::kAXValueAttribute, std::move(sender) } });
        return pane;
    }

    Texts componentsFor(std::vector<Element> const& windows)
    {
        auto made = activity(m_app, windows);
        NewOutlookInfoExtractor::writeDetailsForActivity(*made);
        return made->details()->pathComponents();
    }

    // A window whose selected message has this description, and nothing else to read.
    Texts componentsForDescription(std::string description)
    {
        Element inner;
        auto window = addNestedWindow(&inner);
        addMessageList(inner->addChild(kSplitGroup), std::move(description));
        return componentsFor({ window });
    }

    void useTranslation(std::string const& pattern)
    {
        auto tables = m_home.root() / "Localization";
        std::filesystem::create_directories(tables);
        std::ofstream(tables / "de.strings") << NewOutlookInfoExtractor::kMessageSummaryPattern << "=" << pattern << "\n";
        kit::Localization::setTablesFolder(tables);
        kit::Localization::setLanguage("de");
        kit::resetOnceValuesForTesting();
    }
};

TEST_F(NewOutlookInfoExtractorTest, FolderPathThenSenderAndSubjectOfTheSelectedMessage)
{
    Element inner;
    auto window = addNestedWindow(&inner);
    auto outline = addFolderOutline(inner);
    auto work = addFolder(outline, "Work");
    auto inbox = addFolder(outline, "Inbox", work);
    select(outline, { addFolder(outline, "Project", inbox) });
    auto area = inner->addChild(kSplitGroup);
    addMessageList(area, kExample);
    addReadingPane(area, "Pane subject", { "Pane sender" });

    EXPECT_EQ(componentsFor({ window }), (Texts { "Work", "Inbox", "Project", "Anna Berg", "Budget" }));
}

TEST_F(NewOutlookInfoExtractorTest, TheSummaryPatternIsGreedyAndNeedsACommaAfterTheSender)
{
    struct Case {
        char const* name;
        std::string description;
        Texts expected;
    };
    Case const cases[] = {
        { "the example", kExample, { "Anna Berg", "Budget" } },
        { "two sender labels: the subject runs to the last", "Subject: Re: Sender: Ben, Sender: Anna Berg, Monday",
            { "Anna Berg", "Re: Sender: Ben" } },
        { "a subject with commas", "Subject: Budget, final, Sender: Anna Berg, Monday", { "Anna Berg", "Budget, final" } },
        { "no comma after the sender", "Subject: Budget, Sender: Anna Berg", {} },
        { "text before the summary", "Unread, Subject: Budget, Sender: Anna Berg, Monday", { "Anna Berg", "Budget" } },
        { "another layout", "Budget from Anna Berg", {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(componentsForDescription(c.description), c.expected);
    }
}

TEST_F(NewOutlookInfoExtractorTest, TheFolderPathNeedsExactlyOneSelectedRow)
{
    Element inner;
    auto window = addNestedWindow(&inner);
    auto outline = addFolderOutline(inner);
    select(outline, { addFolder(outline, "Inbox"), addFolder(outline, "Archive") });
    addMessageList(inner->addChild(kSplitGroup), kExample);
    EXPECT_EQ(componentsFor({ window }), (Texts { "Anna Berg", "Budget" }));
}

TEST_F(NewOutlookInfoExtractorTest, FolderRowsWithoutTextAddNothingButTheRowsAboveAreRead)
{
    Element inner;
    auto window = addNestedWindow(&inner);
    auto outline = addFolderOutline(inner);
    auto work = addFolder(outline, "Work");
    auto withoutCell = outline->addChild(kit::kAXRowRole);
    withoutCell->setAttribute("AXDisclosedByRow", work->reference());
    auto emptyCell = outline->addChild(kit::kAXRowRole);
    emptyCell->addChild(kCell)->addChild(kit::kAXGroupRole)->addChild(kit::kAXTextFieldRole, { { kit::kAXValueAttribute, "" } });
    emptyCell->setAttribute("AXDisclosedByRow", withoutCell->reference());
    auto field = outline->addChild(kit::kAXRowRole);
    field->addChild(kCell)->addChild(kit::kAXGroupRole)->addChild(kit::kAXTextFieldRole, { { kit::kAXValueAttribute, "Drafts" } });
    field->setAttribute("AXDisclosedByRow", emptyCell->reference());
    select(outline, { field });
    EXPECT_EQ(componentsFor({ window }), (Texts { "Work", "Drafts" }));
}

TEST_F(NewOutlookInfoExtractorTest, SenderAndSubjectFromTheOtherPlacesOfTheMessageArea)
{
    struct Case {
        char const* name;
        std::function<void(Element const&)> area;
        Texts expected;
    };
    Case const cases[] = {
        { "no match: the picture's title, then the pane's first static text",
            [](Element const& area) {
                auto cell = addMessageList(area, "Budget from Anna Berg");
                cell->addChild("AXImage", { { kit::kAXTitleAttribute, "Anna Berg" } });
                addReadingPane(area, "Budget", { "Pane sender" });
            },
            { "Anna Berg", "Budget" } },
        { "no match, no picture: both from the reading pane",
            [](Element const& area) {
                addMessageList(area, std::nullopt);
                addReadingPane(area, "Budget", { "Anna Berg", "Ben Cole" });
            },
            { "Anna Berg", "Budget" } },
        { "a button in the area's scroll area: the pane's last sender text",
            [](Element const& area) {
                addMessageList(area, std::nullopt);
                addReadingPane(area, "Budget", { "Anna Berg", "Ben Cole" });
                area->addChild(kit::kAXScrollAreaRole)->addChild(kit::kAXButtonRole);
            },
            { "Ben Cole", "Budget" } },
        { "no selected message, a pop-up button: the area's text fields",
            [](Element const& area) {
                addMessageList(area, kExample, false);
                area->addChild(kAXPopUpButtonRole);
                area->addChild(kit::kAXScrollAreaRole)
                    ->addChild(kit::kAXTextFieldRole)
                    ->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "Anna Berg" } });
                area->addChild(kit::kAXTextFieldRole, { { kit::kAXValueAttribute, "Budget" } });
                addReadingPane(area, "Pane subject", { "Pane sender" });
            },
            { "Anna Berg", "Budget" } },
        { "a pop-up layout without a sender: the reading pane's",
            [](Element const& area) {
                addMessageList(area, kExample, false);
                area->addChild(kAXPopUpButtonRole);
                area->addChild(kit::kAXTextFieldRole, { { kit::kAXValueAttribute, "Budget" } });
                addReadingPane(area, "Pane subject", { "Anna Berg" });
            },
            { "Anna Berg", "Budget" } },
        { "an empty picture title: the reading pane's sender",
            [](Element const& area) {
                addMessageList(area, "Subject: Budget, Sender: , Monday")->addChild("AXImage", { { kit::kAXTitleAttribute, "" } });
                addReadingPane(area, "Budget", { "Anna Berg" });
            },
            { "Anna Berg", "Budget" } },
        { "only one group: no reading pane", [](Element const& area) { addMessageList(area, "Budget from Anna Berg"); },
            {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Element inner;
        auto window = addNestedWindow(&inner);
        c.area(inner->addChild(kSplitGroup));
        EXPECT_EQ(componentsFor({ window }), c.expected);
    }
}

TEST_F(NewOutlookInfoExtractorTest, AWindowWithOneSplitGroupGivesSenderAndSubjectAlone)
{
    struct Case {
        char const* name;
        std::function<void(Element const&)> splitGroup;
        Texts expected;
    };
    Case const cases[] = {
        { "a group first",
            [](Element const& split) {
                auto group = split->addChild(kit::kAXGroupRole);
                group->addChild(kit::kAXScrollAreaRole)
                    ->addChild(kit::kAXStaticTextRole)
                    ->addChild(kit::kAXButtonRole, { { kit::kAXValueAttribute, "Anna Berg" } });
                group->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "Budget" } });
            },
            { "Anna Berg", "Budget" } },
        { "text fields",
            [](Element const& split) {
                split->addChild(kit::kAXScrollAreaRole)
                    ->addChild(kit::kAXTextFieldRole)
                    ->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "Anna Berg" } });
                split->addChild(kit::kAXTextFieldRole, { { kit::kAXValueAttribute, "Budget" } });
            },
            { "Anna Berg", "Budget" } },
        { "a subject alone",
            [](Element const& split) { split->addChild(kit::kAXTextFieldRole, { { kit::kAXValueAttribute, "Budget" } }); },
            { "Budget" } },
        { "nothing to read", [](Element const& split) { split->addChild(kit::kAXGroupRole); }, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = addWindow(m_app);
        c.splitGroup(window->addChild(kSplitGroup));
        EXPECT_EQ(componentsFor({ window }), c.expected);
    }
}

TEST_F(NewOutlookInfoExtractorTest, TheFirstWindowWithAResultDecides)
{
    auto plain = addWindow(m_app);
    plain->addChild(kit::kAXTextFieldRole, { { kit::kAXValueAttribute, "No split group" } });
    auto empty = addWindow(m_app);
    empty->addChild(kSplitGroup);
    auto first = addWindow(m_app);
    first->addChild(kSplitGroup)->addChild(kit::kAXTextFieldRole, { { kit::kAXValueAttribute, "First" } });
    auto second = addWindow(m_app);
    second->addChild(kSplitGroup)->addChild(kit::kAXTextFieldRole, { { kit::kAXValueAttribute, "Second" } });
    EXPECT_EQ(componentsFor({ plain, empty, first, second }), Texts { "First" });

    auto unread = MVActivity::create(m_app->runningApplication());
    NewOutlookInfoExtractor::writeDetailsForActivity(*unread);
    EXPECT_TRUE(unread->details()->pathComponents().empty());
}

TEST_F(NewOutlookInfoExtractorTest, ATranslatedPatternMatchesTheTranslatedLabelsOnly)
{
    useTranslation("Betreff: (.+), Absender: ([^,]+),");
    EXPECT_EQ(componentsForDescription("Betreff: Budget, Absender: Anna Berg, Gestern"), (Texts { "Anna Berg", "Budget" }));
    EXPECT_EQ(componentsForDescription(kExample), Texts {});
}

TEST_F(NewOutlookInfoExtractorTest, ATranslationThatDoesNotCompileFallsBackToEnglishAndIsLoggedOnce)
{
    kit::Log::resetForTesting();
    std::vector<kit::LogRecord> records;
    kit::Log::setSink([&](kit::LogRecord const& record) { records.push_back(record); });

    useTranslation("Betreff: (.+, Absender: ([^,]+),");
    EXPECT_EQ(componentsForDescription(kExample), (Texts { "Anna Berg", "Budget" }));
    EXPECT_EQ(componentsForDescription(kExample), (Texts { "Anna Berg", "Budget" }));
    // Read again, as after a restart of the cache: the process still logs it once.
    kit::resetOnceValuesForTesting();
    EXPECT_EQ(NewOutlookInfoExtractor::messageSummaryExpression().pattern(), NewOutlookInfoExtractor::kMessageSummaryPattern);

    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, kit::LogLevel::Error);
    EXPECT_NE(records[0].message.find("Betreff: (.+, Absender"), std::string::npos);
}

}
