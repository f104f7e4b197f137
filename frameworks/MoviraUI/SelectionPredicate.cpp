#include "frameworks/MoviraUI/SelectionPredicate.h"

#include <algorithm>

#include "frameworks/MoviraDatabase/CompiledPredicate.h"

SelectionPredicate::Matcher::Matcher(SelectionPredicate const& predicate)
{
    for (auto const& term : predicate.terms()) {
        switch (term.kind) {
        case Term::Kind::project:
            m_projects.push_back(term.projectID);
            break;
        case Term::Kind::unassigned:
            m_unassigned = true;
            break;
        case Term::Kind::rule:
            m_rules.push_back(std::make_unique<CompiledPredicate>(term.rule));
            break;
        }
    }
    std::sort(m_projects.begin(), m_projects.end());
}

SelectionPredicate::Matcher::~Matcher() = default;
SelectionPredicate::Matcher::Matcher(Matcher&&) noexcept = default;
SelectionPredicate::Matcher& SelectionPredicate::Matcher::operator=(Matcher&&) noexcept = default;

bool SelectionPredicate::Matcher::matchesProject(std::optional<std::int64_t> projectID) const
{
    if (!projectID)
        return m_unassigned;
    return std::binary_search(m_projects.begin(), m_projects.end(), *projectID);
}

bool SelectionPredicate::Matcher::matches(AppActivityWithStrings const& activity)
{
    if (matchesProject(activity.activity.projectID))
        return true;
    if (m_rules.empty())
        return false;
    auto const& a = activity.activity;
    auto view = [](std::optional<std::string> const& text) {
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    ActivityTexts texts { view(activity.application.title), view(activity.application.bundleIdentifier), view(a.windowTitle),
        view(a.documentPath), view(a.url), &a.pathComponents, nullptr };
    return std::any_of(m_rules.begin(), m_rules.end(), [&](auto const& rule) { return rule->evaluate(texts); });
}

bool SelectionPredicate::Matcher::matches(TaskActivity const& entry)
{
    if (matchesProject(entry.projectID))
        return true;
    if (m_rules.empty() || !entry.title)
        return false;
    ActivityTexts texts;
    texts.windowTitle = std::string_view(*entry.title);
    return std::any_of(m_rules.begin(), m_rules.end(), [&](auto const& rule) { return rule->evaluate(texts); });
}
