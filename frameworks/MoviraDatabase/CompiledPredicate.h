#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    // What keeps a part of the predicate from working ("The regular expression … does not
    // compile: …"); empty when every part works.
    std::vector<std::string> const& problems() const { return m_problems; }
    // How many times a regular expression was run, for benchmarks and tests.
    std::size_t regexEvaluations() const { return m_regexEvaluations; }

    struct Node;

private:
    bool evaluate(Node& node, ActivityTexts const& texts);

    std::unique_ptr<Node> m_root;
    std::vector<std::string> m_problems;
    std::size_t m_regexEvaluations = 0;
};
