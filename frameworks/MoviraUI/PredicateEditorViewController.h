#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraDatabase/PredicateHolder.h"
#include "kit/foundation/Result.h"
#include "kit/ui/Button.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/StackView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

class PotentiallyMutableDatabase;

// Edits a rule of the rule language as rows: "Any" or "All" of a list of comparisons, each a
// field, an operator and a value, kept where its PredicateHolder keeps it. Every change the
// user makes is stored at once; a row without a value, or with a pattern that is not a valid
// regular expression, is left out of what is stored and named in the warning label. A stored
// rule that cannot be read, or that is not such a list (nested groups, negations), is named in
// the warning label and left as it is until the user changes the rows. The warning label is
// the owner's to place (below the editor); it is hidden while there is nothing to say.
class PredicateEditorViewController : public kit::ViewController {
public:
    enum class MatchMode { any, all };
    struct Row {
        Predicate::Field field = Predicate::Field::windowTitle;
        Predicate::Operator op = Predicate::Operator::contains;
        std::string value {};
        Predicate::Sensitivity sensitivity = Predicate::Sensitivity::caseAndAccentInsensitive;
        bool operator==(Row const&) const = default;
    };

    explicit PredicateEditorViewController(std::shared_ptr<PotentiallyMutableDatabase> db);

    std::shared_ptr<PredicateHolder> predicateHolder() const { return m_predicateHolder; }
    // Reads the holder's rule into the rows, every time a holder is handed over.
    void setPredicateHolder(std::shared_ptr<PredicateHolder> holder);
    std::shared_ptr<kit::TextField> const& warningLabel() const { return m_warningLabel; }

    // Reads again what the rows offer: the fields and operators, and the titles of the
    // applications the database knows, which the application rows suggest as values.
    void refreshRowTemplates();
    std::vector<std::string> const& applicationSuggestions() const { return m_applicationSuggestions; }

    MatchMode matchMode() const { return m_matchMode; }
    std::vector<Row> const& rows() const { return m_rows; }

    // The controls, for the window to show and for tests to drive as a user would.
    std::shared_ptr<kit::PopUpButton> const& matchModeButton() const { return m_matchModeButton; }
    std::shared_ptr<kit::Button> const& addRowButton() const { return m_addRowButton; }
    struct RowControls {
        std::shared_ptr<kit::PopUpButton> field;
        std::shared_ptr<kit::PopUpButton> op;
        std::shared_ptr<kit::TextField> value;
        std::shared_ptr<kit::Button> remove;
    };
    std::vector<RowControls> const& rowControls() const { return m_rowControls; }

    void loadView() override;

    // The rule the rows make (none for no usable row), with what the warning label says of the
    // rows left out.
    struct Composed {
        std::optional<Predicate> predicate;
        std::vector<std::string> warnings;
    };
    static Composed compose(MatchMode mode, std::vector<Row> const& rows);
    // The rows of a rule, when it is a comparison or "any"/"all" of comparisons.
    static std::optional<std::pair<MatchMode, std::vector<Row>>> decompose(Predicate const& predicate);

private:
    void load();
    void rebuildRows();
    void readControls();
    void userChanged();
    void addRow(std::shared_ptr<kit::Object> const& sender);
    void removeRow(std::shared_ptr<kit::Object> const& sender);
    void showWarnings(std::vector<std::string> const& warnings);

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::shared_ptr<PredicateHolder> m_predicateHolder;
    MatchMode m_matchMode = MatchMode::any;
    std::vector<Row> m_rows;
    std::vector<std::string> m_applicationSuggestions;
    // What the warning label says of the stored rule until the user changes the rows.
    std::optional<std::string> m_storedRuleWarning;

    std::shared_ptr<kit::StackView> m_stack;
    std::shared_ptr<kit::PopUpButton> m_matchModeButton;
    std::shared_ptr<kit::Button> m_addRowButton;
    std::shared_ptr<kit::TextField> m_warningLabel;
    std::vector<RowControls> m_rowControls;
};
