#include "frameworks/MoviraUI/PredicateEditorViewController.h"

#include <algorithm>
#include <set>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/TextFieldWithLinkSupport.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Regex.h"

namespace {

using Field = Predicate::Field;
using Operator = Predicate::Operator;

struct FieldTitle {
    Field field;
    char const* title;
};
// In the order the rows' pop-ups list them.
FieldTitle const kFields[] = {
    { Field::application, "Application" },
    { Field::bundleIdentifier, "Bundle Identifier" },
    { Field::windowTitle, "Window Title" },
    { Field::documentPath, "Document Path" },
    { Field::url, "Website Address" },
    { Field::pathComponents, "Folder or File Name" },
};

struct OperatorTitle {
    Operator op;
    char const* title;
};
OperatorTitle const kOperators[] = {
    { Operator::equals, "is" },
    { Operator::contains, "contains" },
    { Operator::beginsWith, "begins with" },
    { Operator::endsWith, "ends with" },
    { Operator::matches, "matches" },
};

constexpr auto kFieldChangedAction = "predicateRowFieldChanged:";
constexpr auto kOperatorChangedAction = "predicateRowOperatorChanged:";
constexpr auto kValueChangedAction = "predicateRowValueChanged:";
constexpr auto kMatchModeChangedAction = "predicateMatchModeChanged:";
constexpr auto kAddRowAction = "addPredicateRow:";
constexpr auto kRemoveRowAction = "removePredicateRow:";

template<typename Entry, std::size_t count, typename Value>
long indexIn(Entry const (&table)[count], Value value, Value Entry::*member)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i].*member == value)
            return static_cast<long>(i);
    }
    return 0;
}

std::string stillStored()
{
    return kit::localized("It stays as it is until you change the rules here.",
        "Rule editor warning: the stored rule is kept until the user edits it.");
}

}

PredicateEditorViewController::PredicateEditorViewController(std::shared_ptr<PotentiallyMutableDatabase> db)
    : m_db(std::move(db))
    , m_stack(kit::StackView::make())
    , m_matchModeButton(kit::PopUpButton::make({ kit::localized("Any", "Rule editor: any of the rules must match."),
          kit::localized("All", "Rule editor: all of the rules must match.") }))
    , m_addRowButton(kit::Button::make(kit::localized("Add Rule", "Rule editor: button that adds a rule row.")))
    , m_warningLabel(kit::TextField::make())
{
    m_stack->setOrientation(kit::UserInterfaceLayoutOrientation::Vertical);
    m_stack->setAlignment(kit::StackViewAlignment::Leading);
    convertToLabelStyle(*m_warningLabel);
    m_warningLabel->setHidden(true);

    addAction(kFieldChangedAction, [this](std::shared_ptr<kit::Object> const&) { userChanged(); });
    addAction(kOperatorChangedAction, [this](std::shared_ptr<kit::Object> const&) { userChanged(); });
    addAction(kValueChangedAction, [this](std::shared_ptr<kit::Object> const&) { userChanged(); });
    addAction(kMatchModeChangedAction, [this](std::shared_ptr<kit::Object> const&) { userChanged(); });
    addAction(kAddRowAction, &PredicateEditorViewController::addRow);
    addAction(kRemoveRowAction, &PredicateEditorViewController::removeRow);
    m_matchModeButton->setAction(kMatchModeChangedAction);
    m_addRowButton->setAction(kAddRowAction);
    refreshRowTemplates();
}

void PredicateEditorViewController::loadView()
{
    setView(m_stack);
    // Targets are weak, so the controls never keep the controller alive.
    m_matchModeButton->setTarget(weakAs<PredicateEditorViewController>());
    m_addRowButton->setTarget(weakAs<PredicateEditorViewController>());
    rebuildRows();
}

void PredicateEditorViewController::setPredicateHolder(std::shared_ptr<PredicateHolder> holder)
{
    m_predicateHolder = std::move(holder);
    load();
}

void PredicateEditorViewController::refreshRowTemplates()
{
    std::set<std::string> titles;
    if (m_db) {
        auto applications = Application::fetchAll(*m_db);
        if (!applications) {
            kit::logError("The rule editor could not read the applications: {}", applications.error().message);
        } else {
            for (auto const& application : *applications) {
                if (application.title && !application.title->empty())
                    titles.insert(*application.title);
            }
        }
    }
    m_applicationSuggestions.assign(titles.begin(), titles.end());
    if (isViewLoaded())
        rebuildRows();
}

void PredicateEditorViewController::load()
{
    m_storedRuleWarning.reset();
    m_matchMode = MatchMode::any;
    m_rows.clear();
    auto stored = m_predicateHolder ? m_predicateHolder->predicate() : kit::Result<std::optional<Predicate>>(std::nullopt);
    if (!stored) {
        m_storedRuleWarning = kit::localizedFormat(kit::localized("The saved rule could not be read (%@).", "Rule editor warning: the stored rule text is damaged; the placeholder is the reason."),
                                  stored.error().message)
            + " " + stillStored();
    } else if (*stored) {
        if (auto shown = decompose(**stored)) {
            m_matchMode = shown->first;
            m_rows = shown->second;
        } else {
            m_storedRuleWarning = kit::localizedFormat(kit::localized("The saved rule “%@” cannot be shown as a list of rules.", "Rule editor warning: the stored rule has nested groups; the placeholder is its text."),
                                      (*stored)->textForm())
                + " " + stillStored();
        }
    }
    showWarnings(compose(m_matchMode, m_rows).warnings);
    if (isViewLoaded())
        rebuildRows();
}

void PredicateEditorViewController::rebuildRows()
{
    for (auto const& view : std::vector(m_stack->arrangedSubviews()))
        m_stack->removeArrangedSubview(view);
    m_rowControls.clear();
    m_matchModeButton->selectItemAt(m_matchMode == MatchMode::all ? 1 : 0);
    m_stack->addArrangedSubview(m_matchModeButton);
    auto target = weakAs<PredicateEditorViewController>();
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        auto const& row = m_rows[index];
        RowControls controls;
        controls.field = kit::PopUpButton::make();
        for (auto const& field : kFields)
            controls.field->addItem(kit::localized(field.title, "Rule editor: a field of an activity that a rule compares."));
        controls.field->selectItemAt(indexIn(kFields, row.field, &FieldTitle::field));
        controls.op = kit::PopUpButton::make();
        for (auto const& op : kOperators)
            controls.op->addItem(kit::localized(op.title, "Rule editor: how a rule compares a field with its value."));
        controls.op->selectItemAt(indexIn(kOperators, row.op, &OperatorTitle::op));
        controls.value = kit::TextField::make(row.value);
        controls.remove = kit::Button::make("−");
        std::pair<kit::Control*, char const*> const wiring[] = {
            { controls.field.get(), kFieldChangedAction },
            { controls.op.get(), kOperatorChangedAction },
            { controls.value.get(), kValueChangedAction },
            { controls.remove.get(), kRemoveRowAction },
        };
        for (auto const& [control, action] : wiring) {
            control->setTag(static_cast<long>(index));
            control->setTarget(target);
            control->setAction(action);
        }
        auto line = kit::StackView::make({ controls.field, controls.op, controls.value, controls.remove });
        line->setOrientation(kit::UserInterfaceLayoutOrientation::Horizontal);
        m_stack->addArrangedSubview(line);
        m_rowControls.push_back(controls);
    }
    m_stack->addArrangedSubview(m_addRowButton);
}

void PredicateEditorViewController::readControls()
{
    m_matchMode = m_matchModeButton->indexOfSelectedItem() == 1 ? MatchMode::all : MatchMode::any;
    for (std::size_t index = 0; index < m_rowControls.size() && index < m_rows.size(); ++index) {
        auto const& controls = m_rowControls[index];
        auto& row = m_rows[index];
        auto field = std::clamp<long>(controls.field->indexOfSelectedItem(), 0, std::size(kFields) - 1);
        auto op = std::clamp<long>(controls.op->indexOfSelectedItem(), 0, std::size(kOperators) - 1);
        row.field = kFields[field].field;
        row.op = kOperators[op].op;
        row.value = controls.value->stringValue();
    }
}

void PredicateEditorViewController::userChanged()
{
    readControls();
    // The user has replaced whatever was stored before.
    m_storedRuleWarning.reset();
    auto composed = compose(m_matchMode, m_rows);
    showWarnings(composed.warnings);
    if (m_predicateHolder)
        m_predicateHolder->setPredicate(composed.predicate, m_db);
}

void PredicateEditorViewController::addRow(std::shared_ptr<kit::Object> const&)
{
    readControls();
    m_rows.push_back({});
    rebuildRows();
    // An empty row adds nothing to the rule: nothing is stored until it gets a value, so a
    // stored rule the rows could not show is not replaced by a click alone.
    showWarnings(compose(m_matchMode, m_rows).warnings);
}

void PredicateEditorViewController::removeRow(std::shared_ptr<kit::Object> const& sender)
{
    auto control = std::dynamic_pointer_cast<kit::Control>(sender);
    if (!control || control->tag() < 0 || static_cast<std::size_t>(control->tag()) >= m_rows.size())
        return;
    readControls();
    m_rows.erase(m_rows.begin() + control->tag());
    rebuildRows();
    userChanged();
}

void PredicateEditorViewController::showWarnings(std::vector<std::string> const& warnings)
{
    std::string text = m_storedRuleWarning.value_or("");
    for (auto const& warning : warnings)
        text += (text.empty() ? "" : "\n") + warning;
    m_warningLabel->setStringValue(text);
    m_warningLabel->setHidden(text.empty());
}

PredicateEditorViewController::Composed PredicateEditorViewController::compose(MatchMode mode, std::vector<Row> const& rows)
{
    Composed composed;
    std::vector<Predicate> comparisons;
    bool incomplete = false;
    for (auto const& row : rows) {
        if (row.value.empty()) {
            // An empty value would match every activity: for exclusions, all tracking.
            incomplete = true;
            continue;
        }
        if (row.op == Operator::matches) {
            if (auto compiled = kit::Regex::compile(row.value); !compiled) {
                composed.warnings.push_back(kit::localizedFormat(kit::localized("“%@” is not a valid pattern; that rule is not applied.", "Rule editor warning: a regular expression does not compile; the placeholder is the pattern."),
                    row.value));
                continue;
            }
        }
        comparisons.push_back(Predicate::compare(row.field, row.op, row.value, row.sensitivity));
    }
    if (incomplete)
        composed.warnings.push_back(kit::localized("Rules without a value are not applied.", "Rule editor warning: some rows have no value yet."));
    if (comparisons.size() == 1)
        composed.predicate = comparisons.front();
    else if (!comparisons.empty())
        composed.predicate = mode == MatchMode::all ? Predicate::allOf(std::move(comparisons)) : Predicate::anyOf(std::move(comparisons));
    return composed;
}

std::optional<std::pair<PredicateEditorViewController::MatchMode, std::vector<PredicateEditorViewController::Row>>>
PredicateEditorViewController::decompose(Predicate const& predicate)
{
    auto rowOf = [](Predicate const& comparison) {
        auto const& c = comparison.comparison;
        return Row { c.field, c.op, c.value, c.sensitivity };
    };
    if (predicate.kind == Predicate::Kind::comparison)
        return std::pair { MatchMode::any, std::vector<Row> { rowOf(predicate) } };
    if (predicate.kind != Predicate::Kind::anyOf && predicate.kind != Predicate::Kind::allOf)
        return std::nullopt;
    std::vector<Row> rows;
    for (auto const& operand : predicate.operands) {
        if (operand.kind != Predicate::Kind::comparison)
            return std::nullopt;
        rows.push_back(rowOf(operand));
    }
    return std::pair { predicate.kind == Predicate::Kind::allOf ? MatchMode::all : MatchMode::any, std::move(rows) };
}
