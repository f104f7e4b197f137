#include "frameworks/MoviraDatabase/Predicate.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/CompiledPredicate.h"

namespace {

using Field = Predicate::Field;
using Operator = Predicate::Operator;

struct Texts {
    std::optional<std::string> application = "Safari";
    std::optional<std::string> bundleIdentifier = "com.apple.Safari";
    std::optional<std::string> windowTitle = "Quarterly Report – Café Müller";
    std::optional<std::string> documentPath = "/Users/anna/Documents/Report.pages";
    std::optional<std::string> url = "https://example.com/reports/q3";
    std::vector<std::string> pathComponents { "Acme Workspace", "design" };

    ActivityTexts view() const { return { application, bundleIdentifier, windowTitle, documentPath, url, &pathComponents }; }
};

TEST(PredicateTest, ATableOfRulesAgainstOneActivity)
{
    struct Case {
        char const* rule;
        bool matches;
    };
    std::vector<Case> const cases = {
        { R"(application == "safari")", true },
        { R"(application ==[s] "safari")", false },
        { R"(application ==[s] "Safari")", true },
        { R"(bundleIdentifier BEGINSWITH "com.apple.")", true },
        { R"(bundleIdentifier ENDSWITH "chrome")", false },
        { R"(windowTitle CONTAINS "quarterly")", true },
        { R"(windowTitle CONTAINS "cafe muller")", true },
        { R"(windowTitle CONTAINS[s] "Cafe")", false },
        { R"(windowTitle ENDSWITH "MÜLLER")", true },
        { R"(documentPath ENDSWITH ".pages")", true },
        { R"(documentPath BEGINSWITH "/tmp")", false },
        { R"(url CONTAINS "/reports/")", true },
        { R"(url MATCHES "https://example\.com/reports/q[0-9]")", true },
        { R"(url MATCHES "example")", false },
        { R"(url MATCHES "HTTPS://.*")", true },
        { R"(url MATCHES[s] "HTTPS://.*")", false },
        { R"(pathComponents == "design")", true },
        { R"(pathComponents BEGINSWITH "acme")", true },
        { R"(pathComponents == "Acme")", false },
        { R"(NOT windowTitle CONTAINS "report")", false },
        { R"(NOT pathComponents == "marketing")", true },
        { R"(application == "Safari" AND url CONTAINS "example")", true },
        { R"(application == "Mail" OR url CONTAINS "example")", true },
        { R"(application == "Mail" OR (url CONTAINS "example" AND NOT windowTitle CONTAINS "draft"))", true },
        { R"(NOT (application == "Mail" OR application == "Safari"))", false },
        { R"(windowTitle MATCHES "(unclosed")", false },
        { R"(NOT windowTitle MATCHES "(unclosed")", true },
        { R"(TRUEPREDICATE)", true },
        { R"(FALSEPREDICATE)", false },
    };
    Texts texts;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.rule);
        auto parsed = Predicate::parse(c.rule);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        CompiledPredicate compiled(*parsed);
        EXPECT_EQ(compiled.evaluate(texts.view()), c.matches);
        auto reparsed = Predicate::parse(parsed->textForm());
        ASSERT_TRUE(reparsed.ok()) << parsed->textForm();
        EXPECT_EQ(*reparsed, *parsed) << "the text form reads back as the same rule";
    }
}

TEST(PredicateTest, AMissingTextMatchesNoComparisonAndABadPatternSaysSo)
{
    Texts texts;
    texts.url.reset();
    texts.pathComponents.clear();
    for (auto const* rule : { R"(url CONTAINS "")", R"(pathComponents CONTAINS "")" }) {
        SCOPED_TRACE(rule);
        CompiledPredicate compiled(*Predicate::parse(rule));
        EXPECT_FALSE(compiled.evaluate(texts.view()));
    }
    CompiledPredicate broken(*Predicate::parse(R"(windowTitle MATCHES "[a-")"));
    ASSERT_EQ(broken.problems().size(), 1u);
    EXPECT_NE(broken.problems()[0].find("[a-"), std::string::npos) << broken.problems()[0];
    // A pattern cannot escape the anchors that make it match the whole text.
    CompiledPredicate sneaky(*Predicate::parse(R"(windowTitle MATCHES "x)|(.*")"));
    EXPECT_FALSE(sneaky.evaluate(texts.view()));
    EXPECT_EQ(sneaky.problems().size(), 1u);
}

TEST(PredicateTest, TextThatDoesNotParseSaysWhere)
{
    struct Case {
        char const* text;
        char const* where;
        // The same place as a byte offset, for the rule editor to point at.
        std::size_t offset;
    };
    std::vector<Case> const cases = {
        { "", "character 1", 0 },
        { R"(title CONTAINS "x")", "character 1", 0 },
        { R"(windowTitle LIKE "x")", "character 13", 12 },
        { R"(windowTitle CONTAINS x)", "character 22", 21 },
        { R"(windowTitle CONTAINS "x)", "character 24", 23 },
        { R"((windowTitle CONTAINS "x")", "character 26", 25 },
        { R"(windowTitle CONTAINS "x" url == "y")", "character 26", 25 },
        { R"(windowTitle CONTAINS[q] "x")", "character 21", 20 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Predicate::parse(c.text);
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().message.find(c.where), std::string::npos) << parsed.error().message;
        EXPECT_EQ(Predicate::parseFailureOffset(c.text), c.offset);
    }
    EXPECT_EQ(Predicate::parseFailureOffset(R"(windowTitle CONTAINS "x")"), std::nullopt);
    EXPECT_FALSE(Predicate::parse(std::string(10000, '(')).ok()) << "deep nesting is refused, not a crash";
}

TEST(PredicateTest, QuotesAndEscapesSurviveTheTextForm)
{
    auto rule = Predicate::compare(Field::windowTitle, Operator::equals, "say \"hi\"\\ now\n\t'ok'");
    auto parsed = Predicate::parse(rule.textForm());
    ASSERT_TRUE(parsed.ok()) << rule.textForm();
    EXPECT_EQ(*parsed, rule);
}

TEST(PredicateTest, MergingAsOrFlattensAndDropsRepeatsAtTheSecondLevel)
{
    auto a = Predicate::compare(Field::application, Operator::equals, "Mail");
    auto b = Predicate::compare(Field::url, Operator::contains, "example");
    auto c = Predicate::compare(Field::windowTitle, Operator::beginsWith, "Re:");
    auto merged = mergeAsOrPredicate({ Predicate::anyOf({ a, b }), c, a }, PredicateOptimizationLevel::flattenAndDeduplicate);
    EXPECT_EQ(merged, Predicate::anyOf({ a, b, c }));
    EXPECT_EQ(merged.ruleCount(), 3);
    auto plain = mergeAsOrPredicate({ Predicate::anyOf({ a, b }), c }, PredicateOptimizationLevel::none);
    EXPECT_EQ(plain, Predicate::anyOf({ Predicate::anyOf({ a, b }), c }));
    EXPECT_EQ(*Predicate::parse(plain.textForm()), plain);
    EXPECT_EQ(mergeAsOrPredicate({ a }, PredicateOptimizationLevel::none), a);
    EXPECT_EQ(mergeAsOrPredicate({}, PredicateOptimizationLevel::none), Predicate::alwaysFalse());
}

}
