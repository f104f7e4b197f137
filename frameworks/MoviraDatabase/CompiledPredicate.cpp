#include "frameworks/MoviraDatabase/CompiledPredicate.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/TextFolding.h"
#include "kit/foundation/Regex.h"

namespace {

using Field = Predicate::Field;
using Operator = Predicate::Operator;
using Kind = Predicate::Kind;

// Folded texts kept by a cache before it starts over.
constexpr std::size_t kMaximumFoldedTexts = 100'000;

// Answers remembered per regular expression; beyond this many distinct texts they start over,
// so that a tracker running for months keeps a bounded memory.
constexpr std::size_t kMaximumRememberedTexts = 50'000;

std::optional<std::string_view> textOf(ActivityTexts const& texts, Field field)
{
    switch (field) {
    case Field::application: return texts.application;
    case Field::bundleIdentifier: return texts.bundleIdentifier;
    case Field::windowTitle: return texts.windowTitle;
    case Field::documentPath: return texts.documentPath;
    case Field::url: return texts.url;
    case Field::pathComponents: return std::nullopt;
    }
    return std::nullopt;
}

std::uint32_t idOf(ActivityTextIDs const& ids, Field field)
{
    switch (field) {
    case Field::application:
    case Field::bundleIdentifier: return ids.application;
    case Field::windowTitle: return ids.windowTitle;
    case Field::documentPath: return ids.documentPath;
    case Field::url: return ids.url;
    case Field::pathComponents: return ids.pathComponents;
    }
    return 0;
}

bool compareTexts(Operator op, std::string_view subject, std::string_view value)
{
    switch (op) {
    case Operator::equals: return subject == value;
    case Operator::contains: return subject.find(value) != std::string_view::npos;
    case Operator::beginsWith: return subject.starts_with(value);
    case Operator::endsWith: return subject.ends_with(value);
    case Operator::matches: return false;
    }
    return false;
}

}

struct CompiledPredicate::Node {
    Kind kind = Kind::alwaysTrue;
    Predicate::Comparison comparison {};
    // The compared text as the subject is folded: folded unless the comparison is exact.
    std::string value {};
    std::optional<kit::Regex> regex {};
    bool isBroken = false;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    std::unordered_map<std::string, bool, TextHash, std::equal_to<>> rememberedMatches {};
    // Answers per text number (see ActivityTextIDs): 0 unknown, 1 false, 2 true.
    std::vector<std::uint8_t> answersByID {};
    std::vector<Node> operands {};
};

namespace {

CompiledPredicate::Node compileNode(Predicate const& predicate, std::vector<std::string>& problems)
{
    CompiledPredicate::Node node;
    node.kind = predicate.kind;
    node.comparison = predicate.comparison;
    if (predicate.kind == Kind::comparison) {
        bool exact = predicate.comparison.sensitivity == Predicate::Sensitivity::exact;
        if (predicate.comparison.op == Operator::matches) {
            // A pattern must match the whole text, as the platform's MATCHES does; it is checked on
            // its own first, so that the anchors around it cannot change what it means.
            kit::RegexOptions options { .caseInsensitive = !exact };
            auto compiled = kit::Regex::compile(predicate.comparison.value, options);
            if (compiled)
                compiled = kit::Regex::compile(fmt::format("\\A(?:{})\\z", predicate.comparison.value), options);
            if (compiled) {
                node.regex = std::move(compiled).value();
            } else {
                node.isBroken = true;
                problems.push_back(fmt::format("The regular expression “{}” does not compile: {}", predicate.comparison.value,
                    compiled.error().message));
            }
        } else {
            node.value = exact ? predicate.comparison.value : TextFolding::foldedForComparison(predicate.comparison.value);
        }
    }
    for (auto const& operand : predicate.operands)
        node.operands.push_back(compileNode(operand, problems));
    return node;
}

}

CompiledPredicate::CompiledPredicate() : m_root(std::make_unique<Node>()) { }

CompiledPredicate::CompiledPredicate(Predicate const& predicate)
{
    m_root = std::make_unique<Node>(compileNode(predicate, m_problems));
}

CompiledPredicate::~CompiledPredicate() = default;
CompiledPredicate::CompiledPredicate(CompiledPredicate&&) noexcept = default;
CompiledPredicate& CompiledPredicate::operator=(CompiledPredicate&&) noexcept = default;

std::string_view FoldedTextCache::folded(std::string_view text)
{
    if (auto found = m_folded.find(text); found != m_folded.end())
        return found->second;
    return m_folded.emplace(std::string(text), TextFolding::foldedForComparison(text)).first->second;
}

void FoldedTextCache::trimIfLarge()
{
    if (m_folded.size() > kMaximumFoldedTexts)
        m_folded.clear();
}

namespace {

void forgetAnswersByID(CompiledPredicate::Node& node)
{
    node.answersByID.clear();
    for (auto& operand : node.operands)
        forgetAnswersByID(operand);
}

}

void CompiledPredicate::forgetTextIDs()
{
    forgetAnswersByID(*m_root);
}

namespace {

void forgetEverything(CompiledPredicate::Node& node)
{
    node.answersByID.clear();
    node.rememberedMatches.clear();
    for (auto& operand : node.operands)
        forgetEverything(operand);
}

}

CompiledPredicate CompiledPredicate::freshCopy() const
{
    CompiledPredicate copy;
    *copy.m_root = *m_root;
    forgetEverything(*copy.m_root);
    copy.m_problems = m_problems;
    return copy;
}

bool CompiledPredicate::evaluate(ActivityTexts const& texts)
{
    FoldedTextCache cache;
    return evaluate(*m_root, texts, cache);
}

bool CompiledPredicate::evaluate(ActivityTexts const& texts, FoldedTextCache& cache)
{
    return evaluate(*m_root, texts, cache);
}

bool CompiledPredicate::evaluate(Node& node, ActivityTexts const& texts, FoldedTextCache& cache)
{
    switch (node.kind) {
    case Kind::alwaysTrue: return true;
    case Kind::alwaysFalse: return false;
    case Kind::negation: return !evaluate(node.operands.front(), texts, cache);
    case Kind::allOf:
        for (auto& operand : node.operands) {
            if (!evaluate(operand, texts, cache))
                return false;
        }
        return true;
    case Kind::anyOf:
        for (auto& operand : node.operands) {
            if (evaluate(operand, texts, cache))
                return true;
        }
        return false;
    case Kind::comparison: break;
    }

    if (node.isBroken)
        return false;
    if (!texts.ids)
        return compare(node, texts, cache);
    auto id = idOf(*texts.ids, node.comparison.field);
    if (id == 0)
        return compare(node, texts, cache);
    if (node.answersByID.size() <= id)
        node.answersByID.resize(std::max<std::size_t>(id + 1, node.answersByID.size() * 2));
    auto& answer = node.answersByID[id];
    if (answer == 0)
        answer = compare(node, texts, cache) ? 2 : 1;
    return answer == 2;
}

bool CompiledPredicate::compare(Node& node, ActivityTexts const& texts, FoldedTextCache& cache)
{
    if (node.isBroken)
        return false;
    auto matchesText = [&](std::string_view subject) {
        if (node.regex) {
            if (auto known = node.rememberedMatches.find(subject); known != node.rememberedMatches.end())
                return known->second;
            ++m_regexEvaluations;
            bool matched = node.regex->isMatch(subject);
            if (node.rememberedMatches.size() >= kMaximumRememberedTexts)
                node.rememberedMatches.clear();
            node.rememberedMatches.emplace(std::string(subject), matched);
            return matched;
        }
        if (node.comparison.sensitivity == Predicate::Sensitivity::exact)
            return compareTexts(node.comparison.op, subject, node.value);
        return compareTexts(node.comparison.op, cache.folded(subject), node.value);
    };
    if (node.comparison.field == Field::pathComponents) {
        if (!texts.pathComponents)
            return false;
        for (auto const& component : *texts.pathComponents) {
            if (matchesText(component))
                return true;
        }
        return false;
    }
    auto subject = textOf(texts, node.comparison.field);
    return subject && matchesText(*subject);
}
