#include "frameworks/MoviraUI/GroupingEditorController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/MoviraUISettings.h"
#include "frameworks/MoviraUI/ProductivityScore.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/Label.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/Popover.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace {

constexpr double kWidth = 380;
constexpr double kRowHeight = 24;
constexpr double kMargin = 12;

std::string trimmed(std::string const& text)
{
    auto begin = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    auto end = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// "#RRGGBB", the form projects store; the alpha form that colours also read is not one.
bool isProjectColor(std::string const& text)
{
    return text.size() == 7 && kit::Color::fromHex(text).has_value();
}

std::string scoreTitle(double score)
{
    if (score == 1)
        return kit::localized("Very Productive", "Productivity rating of a project in its editor.");
    if (score == 0.5)
        return kit::localized("Productive", "Productivity rating of a project in its editor.");
    if (score == 0)
        return kit::localized("Neutral", "Productivity rating of a project in its editor.");
    if (score == -0.5)
        return kit::localized("Unproductive", "Productivity rating of a project in its editor.");
    if (score == -1)
        return kit::localized("Very Unproductive", "Productivity rating of a project in its editor.");
    return formatProductivityScore(score);
}

std::optional<std::string> const& storedRule(GroupingEditorController::Entity const& entity)
{
    return std::visit([](auto const& stored) -> std::optional<std::string> const& { return stored.predicate; }, entity);
}

std::string const& storedTitle(GroupingEditorController::Entity const& entity)
{
    return std::visit([](auto const& stored) -> std::string const& { return stored.title; }, entity);
}

std::shared_ptr<kit::Popover> present(GroupingEditorController::Entity entity, std::shared_ptr<PotentiallyMutableDatabase> db,
    kit::Rect rect, std::shared_ptr<kit::View> const& view)
{
    if (!view || !view->window()) {
        kit::logWarning("The project editor needs a view in a window to point at.");
        return nullptr;
    }
    auto editor = GroupingEditorController::create(std::move(db), std::move(entity));
    auto popover = kit::Popover::make();
    // It closes through its own buttons only, so that a stray click loses no typing.
    popover->setBehavior(kit::PopoverBehavior::ApplicationDefined);
    popover->setAnimates(popoverAnimationsEnabled(*MainAppPreferences::sharedInstance()));
    popover->setContentViewController(editor);
    editor->setHostingPopover(popover);
    popover->showRelativeToRect(rect, view, kit::RectEdge::MaxX);
    return popover;
}

}

std::optional<std::string> describeRuleFailure(std::string const& ruleText)
{
    if (trimmed(ruleText).empty())
        return std::nullopt;
    auto parsed = Predicate::parse(ruleText);
    if (parsed)
        return std::nullopt;
    auto offset = Predicate::parseFailureOffset(ruleText).value_or(ruleText.size());
    // The marker goes between characters, never inside one.
    while (offset > 0 && offset < ruleText.size() && (static_cast<unsigned char>(ruleText[offset]) & 0xC0) == 0x80)
        --offset;
    return parsed.error().message + "\n" + ruleText.substr(0, offset) + "▶" + ruleText.substr(offset);
}

std::shared_ptr<kit::Popover> GroupingEditorController::edit(Project const& project, std::shared_ptr<PotentiallyMutableDatabase> db,
    kit::Rect rect, std::shared_ptr<kit::View> const& view)
{
    return present(project, std::move(db), rect, view);
}

std::shared_ptr<kit::Popover> GroupingEditorController::edit(Filter const& filter, std::shared_ptr<PotentiallyMutableDatabase> db,
    kit::Rect rect, std::shared_ptr<kit::View> const& view)
{
    return present(filter, std::move(db), rect, view);
}

std::shared_ptr<GroupingEditorController> GroupingEditorController::create(std::shared_ptr<PotentiallyMutableDatabase> db, Entity entity)
{
    return std::make_shared<GroupingEditorController>(std::move(db), std::move(entity));
}

GroupingEditorController::GroupingEditorController(std::shared_ptr<PotentiallyMutableDatabase> db, Entity entity)
    : m_db(std::move(db))
    , m_entity(std::move(entity))
    , m_scores(offeredProductivityScores())
{
    if (auto const* project = std::get_if<Project>(&m_entity); project && std::ranges::find(m_scores, project->productivityScore) == m_scores.end())
        m_scores.push_back(project->productivityScore);
    addAction(kSaveAction, [this](std::shared_ptr<kit::Object> const&) { save(); });
    addAction(kCancelAction, [this](std::shared_ptr<kit::Object> const&) { cancel(); });
}

GroupingEditorController::~GroupingEditorController() = default;

std::vector<double> const& GroupingEditorController::offeredProductivityScores()
{
    static std::vector<double> const scores { 1, 0.5, 0, -0.5, -1 };
    return scores;
}

void GroupingEditorController::loadView()
{
    auto root = kit::View::make({ 0, 0, kWidth, kMargin * 2 + kRowHeight * 8 });
    root->setIdentifier("GroupingEditorController");
    double y = root->frame().height() - kMargin;
    auto place = [&](std::shared_ptr<kit::View> const& view, std::string identifier) {
        y -= kRowHeight;
        view->setFrame({ kMargin, y, kWidth - 2 * kMargin, kRowHeight });
        view->setIdentifier(std::move(identifier));
        root->addSubview(view);
    };
    auto delegate = std::static_pointer_cast<kit::TextFieldDelegate>(sharedAs<GroupingEditorController>());

    m_titleField = kit::TextField::make(storedTitle(m_entity));
    m_titleField->setPlaceholderString(kit::localized("Name", "Placeholder of the title field of the project and filter editor."));
    place(m_titleField, "title");

    m_colorField = kit::TextField::make();
    m_colorField->setPlaceholderString(kit::localized("Default colour (#RRGGBB)", "Placeholder of the colour field of the project editor."));
    place(m_colorField, "color");
    m_productivityPopUpButton = kit::PopUpButton::make();
    for (auto score : m_scores)
        m_productivityPopUpButton->addItem(scoreTitle(score));
    place(m_productivityPopUpButton, "productivity");
    if (auto const* project = std::get_if<Project>(&m_entity)) {
        m_colorField->setStringValue(project->color.value_or(""));
        selectProductivityScore(project->productivityScore);
    } else {
        m_colorField->setHidden(true);
        m_productivityPopUpButton->setHidden(true);
    }

    m_ruleField = kit::TextField::make(storedRule(m_entity).value_or(""));
    m_ruleField->setPlaceholderString(kit::localized("No rule", "Placeholder of the rule field of the project and filter editor."));
    m_ruleField->setDelegate(delegate);
    place(m_ruleField, "rule");
    m_ruleErrorLabel = kit::Label::wrapping();
    m_ruleErrorLabel->setTextColor(kit::Color::systemRed());
    place(m_ruleErrorLabel, "ruleError");
    // The rule error may take two lines.
    y -= kRowHeight;
    m_ruleErrorLabel->setFrame({ kMargin, y, kWidth - 2 * kMargin, 2 * kRowHeight });
    m_errorLabel = kit::Label::wrapping();
    place(m_errorLabel, "error");

    auto target = weakAs<kit::Object>();
    m_cancelButton = kit::Button::make(kit::localized("Cancel", "Button of the project and filter editor that closes it without saving."),
        kCancelAction, target);
    m_saveButton = kit::Button::make(kit::localized("Save", "Button of the project and filter editor that saves the changes."),
        kSaveAction, target);
    y -= kRowHeight;
    m_cancelButton->setFrame({ kMargin, y, kWidth / 2 - kMargin, kRowHeight });
    m_cancelButton->setIdentifier("cancel");
    m_saveButton->setFrame({ kWidth / 2, y, kWidth / 2 - kMargin, kRowHeight });
    m_saveButton->setIdentifier("save");
    root->addSubview(m_cancelButton);
    root->addSubview(m_saveButton);
    setView(root);
    setPreferredContentSize(root->frame().size);
    updateRuleError();
}

std::shared_ptr<kit::TextField> const& GroupingEditorController::titleField()
{
    loadViewIfNeeded();
    return m_titleField;
}

std::shared_ptr<kit::TextField> const& GroupingEditorController::colorField()
{
    loadViewIfNeeded();
    return m_colorField;
}

std::shared_ptr<kit::PopUpButton> const& GroupingEditorController::productivityPopUpButton()
{
    loadViewIfNeeded();
    return m_productivityPopUpButton;
}

std::shared_ptr<kit::TextField> const& GroupingEditorController::ruleField()
{
    loadViewIfNeeded();
    return m_ruleField;
}

std::shared_ptr<kit::Label> const& GroupingEditorController::ruleErrorLabel()
{
    loadViewIfNeeded();
    return m_ruleErrorLabel;
}

std::shared_ptr<kit::Label> const& GroupingEditorController::errorLabel()
{
    loadViewIfNeeded();
    return m_errorLabel;
}

std::shared_ptr<kit::Button> const& GroupingEditorController::saveButton()
{
    loadViewIfNeeded();
    return m_saveButton;
}

double GroupingEditorController::selectedProductivityScore()
{
    auto index = productivityPopUpButton()->indexOfSelectedItem();
    if (index < 0 || static_cast<std::size_t>(index) >= m_scores.size())
        return 0;
    return m_scores[static_cast<std::size_t>(index)];
}

void GroupingEditorController::selectProductivityScore(double score)
{
    auto found = std::ranges::find(m_scores, score);
    if (found != m_scores.end())
        productivityPopUpButton()->selectItemAt(static_cast<long>(found - m_scores.begin()));
}

void GroupingEditorController::controlTextDidChange(kit::TextField& field)
{
    if (&field == m_ruleField.get())
        updateRuleError();
}

void GroupingEditorController::updateRuleError()
{
    m_ruleErrorLabel->setStringValue(describeRuleFailure(m_ruleField->stringValue()).value_or(""));
}

kit::Result<std::vector<AnyEntityMutation>> GroupingEditorController::changes()
{
    loadViewIfNeeded();
    std::vector<AnyEntityMutation> mutations;
    // The title is kept as typed, as an inline rename keeps it; only an empty one is refused.
    auto title = m_titleField->stringValue();
    if (trimmed(title).empty())
        return kit::Error(kit::localized("The name cannot be empty.", "Error of the project and filter editor."));

    auto ruleText = trimmed(m_ruleField->stringValue());
    std::optional<Predicate> rule;
    if (!ruleText.empty()) {
        auto parsed = Predicate::parse(ruleText);
        if (!parsed)
            return kit::Error(kit::localized("The rule cannot be read; see where it stops above.", "Error of the project and filter editor."));
        rule = *parsed;
    }
    // A stored rule is compared by what it means, so that Save does not rewrite one whose
    // spelling merely differs from its text form.
    auto const& stored = storedRule(m_entity);
    std::optional<Predicate> storedPredicate;
    if (stored)
        storedPredicate = Predicate::parse(*stored).toOptional();
    bool ruleChanged = rule != storedPredicate || (stored.has_value() != rule.has_value());

    if (auto const* project = std::get_if<Project>(&m_entity)) {
        auto colorText = trimmed(m_colorField->stringValue());
        if (!colorText.empty() && !isProjectColor(colorText))
            return kit::Error(kit::localized("A colour is written #RRGGBB, for example #3478F6.", "Error of the project editor."));
        std::optional<std::string> color;
        if (!colorText.empty())
            color = colorText;
        if (title != project->title)
            mutations.emplace_back(Project::SetTitle(title, *project));
        if (color != project->color)
            mutations.emplace_back(Project::SetColor(color, *project));
        if (auto score = selectedProductivityScore(); score != project->productivityScore)
            mutations.emplace_back(Project::SetProductivityScore(score, *project));
        if (ruleChanged)
            mutations.emplace_back(Project::SetPredicate(rule, *project));
        return mutations;
    }
    auto const& filter = std::get<Filter>(m_entity);
    if (title != filter.title)
        mutations.emplace_back(Filter::SetTitle(title, filter));
    if (ruleChanged)
        mutations.emplace_back(Filter::SetPredicate(rule, filter));
    return mutations;
}

bool GroupingEditorController::save()
{
    auto mutations = changes();
    if (!mutations) {
        m_errorLabel->setStringValue(mutations.error().message);
        return false;
    }
    m_errorLabel->setStringValue({});
    auto self = sharedAs<GroupingEditorController>();
    if (!mutations->empty()) {
        if (!m_db)
            return false;
        bool applied = m_db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& mutator) { return mutator.applyAny(*mutations); });
        if (!applied)
            return false;
    }
    close();
    return true;
}

void GroupingEditorController::cancel()
{
    auto self = sharedAs<GroupingEditorController>();
    close();
}

void GroupingEditorController::close()
{
    if (auto popover = m_hostingPopover.lock())
        popover->close();
}
