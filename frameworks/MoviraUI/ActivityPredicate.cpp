#include "frameworks/MoviraUI/ActivityPredicate.h"

#include <utility>

#include "frameworks/MoviraDatabase/CompiledPredicate.h"

namespace {

std::shared_ptr<ActivityPredicate::Node const> makeNode(ActivityPredicate::Node node)
{
    return std::make_shared<ActivityPredicate::Node const>(std::move(node));
}

}

// The predicate's tree with each rule compiled once for this evaluator.
struct ActivityPredicate::Evaluator::Compiled {
    using Kind = ActivityPredicate::Node::Kind;
    Kind kind = Kind::alwaysTrue;
    ActivityPredicate::Node const* node = nullptr;
    std::optional<CompiledPredicate> rule;
    std::vector<Compiled> operands;

    explicit Compiled(ActivityPredicate::Node const& source) : kind(source.kind), node(&source)
    {
        if (kind == Kind::rule)
            rule.emplace(source.rule);
        for (auto const& operand : source.operands)
            operands.emplace_back(*operand.root());
    }

    template<typename Activity>
    bool matchesOperands(Activity const& activity, FoldedTextCache& cache)
    {
        if (kind == Kind::anyOf) {
            for (auto& operand : operands) {
                if (operand.matches(activity, cache))
                    return true;
            }
            return false;
        }
        for (auto& operand : operands) {
            if (!operand.matches(activity, cache))
                return false;
        }
        return true;
    }

    bool admitsProject(std::optional<std::int64_t> const& projectID) const
    {
        if (!projectID)
            return node->includesUnassigned;
        return node->projectIDs.contains(*projectID);
    }

    bool matches(AppActivityWithStrings const& activity, FoldedTextCache& cache)
    {
        switch (kind) {
        case Kind::alwaysTrue:
            return true;
        case Kind::alwaysFalse:
            return false;
        case Kind::projects:
            return admitsProject(activity.activity.projectID);
        case Kind::rule: {
            auto const& app = activity.application;
            auto const& act = activity.activity;
            ActivityTexts texts;
            if (app.title)
                texts.application = *app.title;
            if (app.bundleIdentifier)
                texts.bundleIdentifier = *app.bundleIdentifier;
            if (act.windowTitle)
                texts.windowTitle = *act.windowTitle;
            if (act.documentPath)
                texts.documentPath = *act.documentPath;
            if (act.url)
                texts.url = *act.url;
            texts.pathComponents = &act.pathComponents;
            return rule->evaluate(texts, cache);
        }
        case Kind::anyOf:
        case Kind::allOf:
            return matchesOperands(activity, cache);
        }
        return false;
    }

    bool matches(TaskActivity const& activity, FoldedTextCache& cache)
    {
        switch (kind) {
        case Kind::alwaysTrue:
            return true;
        case Kind::alwaysFalse:
            return false;
        case Kind::projects:
            return admitsProject(activity.projectID);
        case Kind::rule: {
            ActivityTexts texts;
            if (activity.title)
                texts.windowTitle = *activity.title;
            return rule->evaluate(texts, cache);
        }
        case Kind::anyOf:
        case Kind::allOf:
            return matchesOperands(activity, cache);
        }
        return false;
    }
};

struct ActivityPredicate::Evaluator::State {
    explicit State(std::shared_ptr<Node const> tree) : root(std::move(tree)), compiled(*root) { }
    std::shared_ptr<Node const> root;
    Compiled compiled;
    FoldedTextCache cache;
};

ActivityPredicate ActivityPredicate::projects(std::set<std::int64_t> projectIDs, IncludeUnassigned unassigned)
{
    Node node;
    node.kind = Node::Kind::projects;
    node.projectIDs = std::move(projectIDs);
    node.includesUnassigned = unassigned == IncludeUnassigned::Yes;
    return ActivityPredicate(makeNode(std::move(node)));
}

ActivityPredicate ActivityPredicate::rule(Predicate predicate)
{
    Node node;
    node.kind = Node::Kind::rule;
    node.rule = std::move(predicate);
    return ActivityPredicate(makeNode(std::move(node)));
}

namespace {

// Operands joined by `kind`; one operand stands for itself, none for the join's neutral value.
ActivityPredicate::Node joined(ActivityPredicate::Node::Kind kind, ActivityPredicate::Node::Kind whenEmpty,
    std::vector<ActivityPredicate> operands)
{
    ActivityPredicate::Node node;
    node.kind = operands.empty() ? whenEmpty : kind;
    node.operands = std::move(operands);
    return node;
}

}

ActivityPredicate ActivityPredicate::anyOf(std::vector<ActivityPredicate> operands)
{
    if (operands.size() == 1)
        return operands.front();
    return ActivityPredicate(makeNode(joined(Node::Kind::anyOf, Node::Kind::alwaysFalse, std::move(operands))));
}

ActivityPredicate ActivityPredicate::allOf(std::vector<ActivityPredicate> operands)
{
    if (operands.size() == 1)
        return operands.front();
    return ActivityPredicate(makeNode(joined(Node::Kind::allOf, Node::Kind::alwaysTrue, std::move(operands))));
}

ActivityPredicate ActivityPredicate::alwaysTrue()
{
    return ActivityPredicate(makeNode(Node {}));
}

ActivityPredicate ActivityPredicate::alwaysFalse()
{
    Node node;
    node.kind = Node::Kind::alwaysFalse;
    return ActivityPredicate(makeNode(std::move(node)));
}

bool ActivityPredicate::operator==(ActivityPredicate const& other) const
{
    return m_root == other.m_root || *m_root == *other.m_root;
}

bool ActivityPredicate::Node::operator==(Node const& other) const
{
    return kind == other.kind && projectIDs == other.projectIDs && includesUnassigned == other.includesUnassigned
        && rule == other.rule && operands == other.operands;
}

ActivityPredicate::Evaluator::Evaluator(ActivityPredicate const& predicate)
    : m_state(std::make_unique<State>(predicate.root()))
{
}

ActivityPredicate::Evaluator::~Evaluator() = default;
ActivityPredicate::Evaluator::Evaluator(Evaluator&&) noexcept = default;
ActivityPredicate::Evaluator& ActivityPredicate::Evaluator::operator=(Evaluator&&) noexcept = default;

bool ActivityPredicate::Evaluator::matches(AppActivityWithStrings const& activity)
{
    return m_state->compiled.matches(activity, m_state->cache);
}

bool ActivityPredicate::Evaluator::matches(TaskActivity const& activity)
{
    return m_state->compiled.matches(activity, m_state->cache);
}
