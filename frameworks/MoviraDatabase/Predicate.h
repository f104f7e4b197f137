#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/foundation/Result.h"

// A rule of the rule language: comparisons of an activity's texts joined by AND, OR and NOT.
// Projects store theirs (their rule), filters theirs (a stored search), and the tracker's
// exclusion rule is one too; all are kept as the text form that textForm() writes and parse()
// reads, which is also what the rule editor shows and what a drag carries. The grammar and the
// matching rules are described in docs/rules.md.
struct Predicate {
    enum class Field { application, bundleIdentifier, windowTitle, documentPath, url, pathComponents };
    enum class Operator { equals, contains, beginsWith, endsWith, matches };
    enum class Kind { comparison, allOf, anyOf, negation, alwaysTrue, alwaysFalse };
    enum class Sensitivity : bool { caseAndAccentInsensitive, exact };

    struct Comparison {
        Field field = Field::windowTitle;
        Operator op = Operator::contains;
        std::string value {};
        Sensitivity sensitivity = Sensitivity::caseAndAccentInsensitive;

        bool operator==(Comparison const&) const = default;
    };

    Kind kind = Kind::alwaysTrue;
    Comparison comparison {};
    std::vector<Predicate> operands {};

    bool operator==(Predicate const&) const = default;

    static Predicate compare(Field field, Operator op, std::string value,
        Sensitivity sensitivity = Sensitivity::caseAndAccentInsensitive);
    static Predicate allOf(std::vector<Predicate> operands);
    static Predicate anyOf(std::vector<Predicate> operands);
    static Predicate negation(Predicate operand);
    static Predicate alwaysTrue();
    static Predicate alwaysFalse();

    // Reads the text form. An error names the character (counted from 1) where reading failed.
    static kit::Result<Predicate> parse(std::string_view text);
    // Where reading `text` fails: the byte offset (from 0) of the character parse() names; none
    // for a text that reads.
    static std::optional<std::size_t> parseFailureOffset(std::string_view text);
    // The text form: parse(textForm()) gives the same predicate back.
    std::string textForm() const;

    // The number of rules joined by OR at the top: 1 for any other predicate.
    int ruleCount() const;

    static std::string_view fieldName(Field field);
};

// How much mergeAsOrPredicate simplifies what it joins.
enum class PredicateOptimizationLevel : int {
    // The predicates joined as they are.
    none = 0,
    // Nested ORs flattened into one and repeated rules dropped, so that adding rules to a
    // project's rule one after another keeps one flat list of rules.
    flattenAndDeduplicate = 1,
};

// The predicates joined by OR: one predicate comes back as it is, none gives a predicate that
// matches nothing.
Predicate mergeAsOrPredicate(std::vector<Predicate> const& predicates, PredicateOptimizationLevel level);
