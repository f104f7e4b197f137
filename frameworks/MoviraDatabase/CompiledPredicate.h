#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frameworks/MoviraDatabase/Predicate.h"

// Numbers given to the texts of an activity by whoever evaluates many of them, one numbering per
// field (the application's name and bundle identifier share one: the application's), from 1; the
// same number must always stand for the same text of that field until forgetTextIDs().
struct ActivityTextIDs {
    std::uint32_t application = 0;
    std::uint32_t windowTitle = 0;
    std::uint32_t documentPath = 0;
    std::uint32_t url = 0;
    std::uint32_t pathComponents = 0;
    bool operator==(ActivityTextIDs const&) const = default;
};

// The texts of one activity that rules look at. Views: they must outlive the evaluation.
struct ActivityTexts {
    std::optional<std::string_view> application {};
    std::optional<std::string_view> bundleIdentifier {};
    std::optional<std::string_view> windowTitle {};
    std::optional<std::string_view> documentPath {};
    std::optional<std::string_view> url {};
    std::vector<std::string> const* pathComponents = nullptr;
    // When given, each comparison remembers its answer per numbered text, so that a text seen
    // before costs one look-up in an array.
    ActivityTextIDs const* ids = nullptr;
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

    // Drops the answers remembered per text number, before a new numbering starts.
    void forgetTextIDs();

    // The same predicate with nothing remembered, for another thread to evaluate with (the
    // compiled regular expressions are shared); its runs are added back with addRunsOf().
    CompiledPredicate freshCopy() const;
    void addRunsOf(CompiledPredicate const& copy) { m_regexEvaluations += copy.m_regexEvaluations; }

    // What keeps a part of the predicate from working ("The regular expression … does not
    // compile: …"); empty when every part works.
    std::vector<std::string> const& problems() const { return m_problems; }
    // How many times a regular expression was run, for benchmarks and tests.
    std::size_t regexEvaluations() const { return m_regexEvaluations; }

    struct Node;

private:
    bool evaluate(Node& node, ActivityTexts const& texts, FoldedTextCache& cache);
    bool compare(Node& node, ActivityTexts const& texts, FoldedTextCache& cache);

    std::unique_ptr<Node> m_root;
    std::vector<std::string> m_problems;
    std::size_t m_regexEvaluations = 0;
};
