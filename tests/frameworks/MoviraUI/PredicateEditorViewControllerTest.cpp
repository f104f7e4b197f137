#include "frameworks/MoviraUI/PredicateEditorViewController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "kit/testing/UIEnvironment.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

using Field = Predicate::Field;
using Operator = Predicate::Operator;
using Editor = PredicateEditorViewController;

// Keeps a rule in memory and records what the editor stores.
class RecordingHolder final : public PredicateHolder {
public:
    explicit RecordingHolder(kit::Result<std::optional<Predicate>> stored) : stored(std::move(stored)) { }
    kit::Result<std::optional<Predicate>> predicate() const override { return stored; }
    void setPredicate(std::optional<Predicate> predicate, std::shared_ptr<PotentiallyMutableDatabase> const& db) override
    {
        EXPECT_TRUE(db);
        stored = predicate;
        sets.push_back(std::move(predicate));
    }

    kit::Result<std::optional<Predicate>> stored;
    std::vector<std::optional<Predicate>> sets;
};

class PredicateEditorViewControllerTest : public DatabaseTest {
protected:
    std::shared_ptr<Editor> editorFor(std::shared_ptr<RecordingHolder> const& holder)
    {
        auto editor = std::make_shared<Editor>(db);
        editor->loadViewIfNeeded();
        editor->setPredicateHolder(holder);
        return editor;
    }
    static void typeValue(Editor& editor, std::size_t row, std::string value)
    {
        auto const& field = editor.rowControls().at(row).value;
        field->setStringValue(std::move(value));
        field->sendAction();
    }
    static void choose(std::shared_ptr<kit::PopUpButton> const& button, long index)
    {
        button->selectItemAt(index);
        button->sendAction();
    }

    kit::testing::UIEnvironment ui;
};

Predicate title(std::string value)
{
    return Predicate::compare(Field::windowTitle, Operator::contains, std::move(value));
}

}

TEST_F(PredicateEditorViewControllerTest, TheStoredRuleBecomesRowsOrIsNamedAndLeftAlone)
{
    auto nested = Predicate::anyOf({ title("Slack"), Predicate::allOf({ title("a"), title("b") }) });
    struct Case {
        char const* name;
        kit::Result<std::optional<Predicate>> stored;
        Editor::MatchMode mode;
        std::vector<Editor::Row> rows;
        std::string warningPart;
    };
    Case const cases[] = {
        { "nothing stored", std::optional<Predicate>(), Editor::MatchMode::any, {}, "" },
        { "one comparison", std::optional<Predicate>(title("Slack")), Editor::MatchMode::any, { { Field::windowTitle, Operator::contains, "Slack" } }, "" },
        { "all of two",
            std::optional<Predicate>(Predicate::allOf({ Predicate::compare(Field::application, Operator::equals, "Mail", Predicate::Sensitivity::exact), title("Inbox") })),
            Editor::MatchMode::all,
            { { Field::application, Operator::equals, "Mail", Predicate::Sensitivity::exact }, { Field::windowTitle, Operator::contains, "Inbox" } }, "" },
        { "nested groups", std::optional<Predicate>(nested), Editor::MatchMode::any, {}, nested.textForm() },
        { "unreadable", kit::Error("unexpected \")\" at character 12"), Editor::MatchMode::any, {}, "unexpected \")\" at character 12" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = std::make_shared<RecordingHolder>(c.stored);
        auto editor = editorFor(holder);
        EXPECT_EQ(editor->predicateHolder(), holder);
        EXPECT_EQ(editor->matchMode(), c.mode);
        EXPECT_EQ(editor->rows(), c.rows);
        EXPECT_EQ(editor->rowControls().size(), c.rows.size());
        EXPECT_EQ(editor->warningLabel()->isHidden(), c.warningPart.empty());
        EXPECT_NE(editor->warningLabel()->stringValue().find(c.warningPart), std::string::npos) << editor->warningLabel()->stringValue();
        EXPECT_TRUE(holder->sets.empty()) << "reading stores nothing";
    }
}

TEST_F(PredicateEditorViewControllerTest, EachEditIsStoredAsTheRulesTheRowsMake)
{
    auto holder = std::make_shared<RecordingHolder>(std::optional<Predicate>());
    auto editor = editorFor(holder);
    editor->addRowButton()->performClick();
    ASSERT_EQ(editor->rowControls().size(), 1u);
    EXPECT_TRUE(holder->sets.empty()) << "an empty row adds nothing";

    typeValue(*editor, 0, "Slack");
    ASSERT_EQ(holder->sets.size(), 1u);
    EXPECT_EQ(holder->sets.back(), title("Slack"));
    choose(editor->rowControls()[0].field, 0);
    EXPECT_EQ(holder->sets.back(), Predicate::compare(Field::application, Operator::contains, "Slack"));

    editor->addRowButton()->performClick();
    typeValue(*editor, 1, "zoom.us");
    choose(editor->rowControls()[1].op, 2);
    EXPECT_EQ(holder->sets.back(), Predicate::anyOf({ Predicate::compare(Field::application, Operator::contains, "Slack"),
                                       Predicate::compare(Field::windowTitle, Operator::beginsWith, "zoom.us") }));
    choose(editor->matchModeButton(), 1);
    EXPECT_EQ(holder->sets.back()->kind, Predicate::Kind::allOf);

    editor->rowControls()[0].remove->performClick();
    EXPECT_EQ(holder->sets.back(), Predicate::compare(Field::windowTitle, Operator::beginsWith, "zoom.us"));
    ASSERT_EQ(editor->rowControls().size(), 1u);
    EXPECT_EQ(editor->rowControls()[0].value->stringValue(), "zoom.us") << "the remaining row keeps its own controls' values";
    editor->rowControls()[0].remove->performClick();
    EXPECT_EQ(holder->sets.back(), std::nullopt) << "no rows, no rule";
    EXPECT_TRUE(editor->warningLabel()->isHidden());
}

TEST_F(PredicateEditorViewControllerTest, RowsWithoutAValueOrWithABadPatternAreLeftOutAndNamed)
{
    auto holder = std::make_shared<RecordingHolder>(std::optional<Predicate>());
    auto editor = editorFor(holder);
    for (int i = 0; i < 3; ++i)
        editor->addRowButton()->performClick();
    typeValue(*editor, 0, "Banking");
    choose(editor->rowControls()[1].op, 4);
    typeValue(*editor, 1, "([");
    EXPECT_EQ(holder->sets.back(), title("Banking")) << "only the usable row is stored";
    auto warning = editor->warningLabel()->stringValue();
    EXPECT_FALSE(editor->warningLabel()->isHidden());
    EXPECT_NE(warning.find("“([” is not a valid pattern"), std::string::npos) << warning;
    EXPECT_NE(warning.find("Rules without a value are not applied."), std::string::npos) << warning;

    typeValue(*editor, 1, "^Bank(ing)?$");
    typeValue(*editor, 2, "Wallet");
    EXPECT_EQ(holder->sets.back()->operands.size(), 3u);
    EXPECT_TRUE(editor->warningLabel()->isHidden());
}

TEST_F(PredicateEditorViewControllerTest, AnUnreadableRuleIsReplacedOnlyOnceTheUserGivesARuleAValue)
{
    auto holder = std::make_shared<RecordingHolder>(kit::Error("unexpected end"));
    auto editor = editorFor(holder);
    editor->addRowButton()->performClick();
    EXPECT_TRUE(holder->sets.empty());
    EXPECT_FALSE(holder->stored.ok()) << "still the stored text";
    EXPECT_NE(editor->warningLabel()->stringValue().find("unexpected end"), std::string::npos);
    typeValue(*editor, 0, "Private");
    ASSERT_EQ(holder->sets.size(), 1u);
    EXPECT_EQ(holder->sets.back(), title("Private"));
    EXPECT_TRUE(editor->warningLabel()->isHidden());

    // Handing the holder over again reads it again.
    holder->stored = std::optional<Predicate>(Predicate::compare(Field::url, Operator::endsWith, "bank.example"));
    editor->setPredicateHolder(holder);
    ASSERT_EQ(editor->rows().size(), 1u);
    EXPECT_EQ(editor->rows()[0].field, Field::url);
    EXPECT_EQ(editor->rowControls()[0].field->indexOfSelectedItem(), 4);
}

TEST_F(PredicateEditorViewControllerTest, RefreshingTheTemplatesReadsTheApplicationsAgain)
{
    auto editor = std::make_shared<Editor>(db);
    EXPECT_TRUE(editor->applicationSuggestions().empty());
    ASSERT_TRUE(db->mutate([](DatabaseMutator& m) -> kit::Status {
                      for (auto title : { "Safari", "Mail", "Safari" }) {
                          auto inserted = m.findOrInsertApplication({ .bundleIdentifier = std::string("com.example.") + title, .title = std::string(title) });
                          if (!inserted)
                              return inserted.error();
                      }
                      return {};
                  }).ok());
    EXPECT_TRUE(editor->applicationSuggestions().empty()) << "read when refreshed, not on every change";
    editor->refreshRowTemplates();
    EXPECT_EQ(editor->applicationSuggestions(), (std::vector<std::string> { "Mail", "Safari" }));
}
