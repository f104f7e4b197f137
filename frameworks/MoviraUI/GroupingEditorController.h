#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "kit/foundation/Geometry.h"
#include "kit/ui/TextField.h"
#include "kit/ui/ViewController.h"

class PotentiallyMutableDatabase;

namespace kit {
class Button;
class Label;
class Popover;
class PopUpButton;
class View;
}

// The editor of a project or a filter, in a popover beside its row: the title, for a project
// also its colour ("#RRGGBB", empty for the default) and productivity rating, and the rule in
// the rule language's text form, read as the user types so that the editor can show where it
// stops making sense. Save applies the changed fields in one mutation through the team
// permission check and closes the popover; a refused or failed save is presented by the
// database and keeps the editor open with what was typed. Cancel writes nothing. Main thread.
class GroupingEditorController : public kit::ViewController, public kit::TextFieldDelegate {
public:
    // Shows the editor relative to `rect` of `view` and gives its popover (the caller keeps it);
    // none when the view is not in a window.
    static std::shared_ptr<kit::Popover> edit(Project const& project, std::shared_ptr<PotentiallyMutableDatabase> db,
        kit::Rect rect, std::shared_ptr<kit::View> const& view);
    static std::shared_ptr<kit::Popover> edit(Filter const& filter, std::shared_ptr<PotentiallyMutableDatabase> db,
        kit::Rect rect, std::shared_ptr<kit::View> const& view);

    using Entity = std::variant<Project, Filter>;
    static std::shared_ptr<GroupingEditorController> create(std::shared_ptr<PotentiallyMutableDatabase> db, Entity entity);
    GroupingEditorController(std::shared_ptr<PotentiallyMutableDatabase> db, Entity entity);
    ~GroupingEditorController() override;

    // The ratings the rating pop-up offers, best first; a project rated otherwise also finds
    // its own rating there.
    static std::vector<double> const& offeredProductivityScores();

    Entity const& entity() const { return m_entity; }
    bool isEditingProject() const { return std::holds_alternative<Project>(m_entity); }

    // The controls (the view is loaded first). The colour and rating are hidden for a filter.
    std::shared_ptr<kit::TextField> const& titleField();
    std::shared_ptr<kit::TextField> const& colorField();
    std::shared_ptr<kit::PopUpButton> const& productivityPopUpButton();
    std::shared_ptr<kit::TextField> const& ruleField();
    // Where the rule stops reading, while it does not read; empty otherwise.
    std::shared_ptr<kit::Label> const& ruleErrorLabel();
    // Why Save did nothing; empty while there is nothing to say.
    std::shared_ptr<kit::Label> const& errorLabel();
    std::shared_ptr<kit::Button> const& saveButton();

    // The rating chosen in the pop-up.
    double selectedProductivityScore();
    void selectProductivityScore(double score);

    // The mutations that the fields ask for, only of what changed, or why they make none.
    kit::Result<std::vector<AnyEntityMutation>> changes();

    void setHostingPopover(std::shared_ptr<kit::Popover> const& popover) { m_hostingPopover = popover; }

    // The user's side: Save (kSaveAction) applies the changes and closes the editor, answering
    // whether it did; Cancel (kCancelAction, also Escape's) closes it without writing.
    static constexpr auto kSaveAction = "save:";
    static constexpr auto kCancelAction = "cancelOperation:";
    bool save();
    void cancel();

    void loadView() override;
    void controlTextDidChange(kit::TextField& field) override;

private:
    void updateRuleError();
    void close();

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    Entity m_entity;
    std::vector<double> m_scores;
    std::weak_ptr<kit::Popover> m_hostingPopover;

    std::shared_ptr<kit::TextField> m_titleField;
    std::shared_ptr<kit::TextField> m_colorField;
    std::shared_ptr<kit::PopUpButton> m_productivityPopUpButton;
    std::shared_ptr<kit::TextField> m_ruleField;
    std::shared_ptr<kit::Label> m_ruleErrorLabel;
    std::shared_ptr<kit::Label> m_errorLabel;
    std::shared_ptr<kit::Button> m_saveButton;
    std::shared_ptr<kit::Button> m_cancelButton;
};

// Where a rule text stops reading: the parser's message, then the text with a marker ("▶")
// at the character it names. None for a text that reads, and for an empty one (no rule).
std::optional<std::string> describeRuleFailure(std::string const& ruleText);
