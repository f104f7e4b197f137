#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frameworks/MoviraDatabase/Predicate.h"

// The texts of one activity that rules look at. Views: they must outlive the evaluation.
struct ActivityTexts {
    std::optional<std::string_view> application {};
    std::optional<std::string_view> bundleIdentifier {};
    std::optional<std::string_view> windowTitle {};
    std::optional<std::string_view> documentPath {};
    std::optional<std::string_view> url {};
    std::vector<std::string> const* pathComponents = nullptr;
};

// Folded forms of the texts an evaluation compares, each folded once however many rules look at
// it; kept across evaluations by whoever evaluates many activities.
class FoldedTextCache {
public:
    std::string_view folded(std::string_view text);
    // Forgets everything once it holds many texts; never call during an evaluation.
    void trimIfLarge();

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> m_folded;
};

// A predicate made ready to evaluate many times: every compared text folded once, every regular
// expression compiled once, and each regular expression's answer remembered per distinct text,
// so that it runs once per distinct title however many activities share it. A regular
// expression that does not compile matches nothing and is listed in problems(). Used by one
// thread at a time.
class CompiledPredicate {
public:
    CompiledPredicate();
    explicit CompiledPredicate(Predicate const& predicate);
    ~CompiledPredicate();
    CompiledPredicate(CompiledPredicate&&) noexcept;
    CompiledPredicate& operator=(CompiledPredicate&&) noexcept;

    bool evaluate(ActivityTexts const& texts);
    bool evaluate(ActivityTexts const& texts, FoldedTextCache& cache);

    // What keeps a part of the predicate from working ("The regular expression … does not
    // compile: …"); empty when every part works.
    std::vector<std::string> const& problems() const { return m_problems; }
    // How many times a regular expression was run, for benchmarks and tests.
    std::size_t regexEvaluations() const { return m_regexEvaluations; }

    struct Node;

private:
    bool evaluate(Node& node, ActivityTexts const& texts, FoldedTextCache& cache);

    std::unique_ptr<Node> m_root;
    std::vector<std::string> m_problems;
    std::size_t m_regexEvaluations = 0;
};
