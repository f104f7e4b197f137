#include "frameworks/MoviraDatabase/Predicate.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include <fmt/format.h>

namespace {

using Field = Predicate::Field;
using Operator = Predicate::Operator;
using Kind = Predicate::Kind;

constexpr std::array<std::pair<Field, std::string_view>, 6> kFields { {
    { Field::application, "application" },
    { Field::bundleIdentifier, "bundleIdentifier" },
    { Field::windowTitle, "windowTitle" },
    { Field::documentPath, "documentPath" },
    { Field::url, "url" },
    { Field::pathComponents, "pathComponents" },
} };

constexpr std::array<std::pair<Operator, std::string_view>, 5> kOperators { {
    { Operator::equals, "==" },
    { Operator::contains, "CONTAINS" },
    { Operator::beginsWith, "BEGINSWITH" },
    { Operator::endsWith, "ENDSWITH" },
    { Operator::matches, "MATCHES" },
} };

// Rules nest a few levels at most; anything deeper is not a rule a person wrote.
constexpr int kMaximumDepth = 200;

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) { }

    kit::Result<Predicate> parseAll()
    {
        auto predicate = parseOr(0);
        if (!predicate)
            return predicate;
        skipBlanks();
        if (m_position != m_text.size())
            return failure("Expected AND, OR or the end of the rule");
        return predicate;
    }

    // Where the last failure was found.
    std::size_t failurePosition() const { return m_failurePosition; }

private:
    kit::Error failure(std::string_view what) const
    {
        m_failurePosition = m_position;
        return kit::Error(fmt::format("{} at character {}.", what, m_position + 1));
    }

    void skipBlanks()
    {
        while (m_position < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_position])))
            ++m_position;
    }

    // The next word (letters, digits, "_"), without consuming it.
    std::string_view peekWord()
    {
        skipBlanks();
        auto end = m_position;
        while (end < m_text.size() && isWordCharacter(m_text[end]))
            ++end;
        return m_text.substr(m_position, end - m_position);
    }

    bool takeKeyword(std::string_view keyword)
    {
        auto word = peekWord();
        if (!equalsIgnoringASCIICase(word, keyword))
            return false;
        m_position += word.size();
        return true;
    }

    bool takeSymbol(std::string_view symbol)
    {
        skipBlanks();
        if (m_text.substr(m_position, symbol.size()) != symbol)
            return false;
        m_position += symbol.size();
        return true;
    }

    bool take(char c)
    {
        skipBlanks();
        if (m_position < m_text.size() && m_text[m_position] == c) {
            ++m_position;
            return true;
        }
        return false;
    }

    kit::Result<Predicate> parseOr(int depth)
    {
        std::vector<Predicate> operands;
        do {
            auto operand = parseAnd(depth);
            if (!operand)
                return operand;
            operands.push_back(std::move(operand).value());
        } while (takeKeyword("OR") || takeSymbol("||"));
        return operands.size() == 1 ? std::move(operands.front()) : Predicate::anyOf(std::move(operands));
    }

    kit::Result<Predicate> parseAnd(int depth)
    {
        std::vector<Predicate> operands;
        do {
            auto operand = parseUnary(depth);
            if (!operand)
                return operand;
            operands.push_back(std::move(operand).value());
        } while (takeKeyword("AND") || takeSymbol("&&"));
        return operands.size() == 1 ? std::move(operands.front()) : Predicate::allOf(std::move(operands));
    }

    kit::Result<Predicate> parseUnary(int depth)
    {
        if (depth > kMaximumDepth)
            return failure("The rule nests too deeply");
        if (takeKeyword("NOT") || take('!')) {
            auto operand = parseUnary(depth + 1);
            if (!operand)
                return operand;
            return Predicate::negation(std::move(operand).value());
        }
        if (take('(')) {
            auto inner = parseOr(depth + 1);
            if (!inner)
                return inner;
            if (!take(')'))
                return failure("Expected “)”");
            return inner;
        }
        if (takeKeyword("TRUEPREDICATE"))
            return Predicate::alwaysTrue();
        if (takeKeyword("FALSEPREDICATE"))
            return Predicate::alwaysFalse();
        return parseComparison();
    }

    kit::Result<Predicate> parseComparison()
    {
        auto word = peekWord();
        std::optional<Field> field;
        for (auto const& [candidate, name] : kFields) {
            if (equalsIgnoringASCIICase(word, name))
                field = candidate;
        }
        if (!field)
            return failure(word.empty() ? "Expected a field name, “NOT” or “(”" : "Unknown field name");
        m_position += word.size();

        std::optional<Operator> op;
        skipBlanks();
        if (m_text.substr(m_position, 2) == "==") {
            op = Operator::equals;
            m_position += 2;
        } else if (m_position < m_text.size() && m_text[m_position] == '=') {
            op = Operator::equals;
            m_position += 1;
        } else {
            auto name = peekWord();
            for (auto const& [candidate, text] : kOperators) {
                if (equalsIgnoringASCIICase(name, text))
                    op = candidate;
            }
            if (!op)
                return failure("Expected ==, CONTAINS, BEGINSWITH, ENDSWITH or MATCHES");
            m_position += name.size();
        }

        auto sensitivity = Predicate::Sensitivity::caseAndAccentInsensitive;
        if (m_position < m_text.size() && m_text[m_position] == '[') {
            auto close = m_text.find(']', m_position);
            if (close == std::string_view::npos)
                return failure("Expected “]”");
            auto options = m_text.substr(m_position + 1, close - m_position - 1);
            if (options == "s")
                sensitivity = Predicate::Sensitivity::exact;
            else if (options != "cd" && options != "c" && options != "d")
                return failure("Unknown comparison option (use [s] for an exact comparison)");
            m_position = close + 1;
        }

        auto value = parseString();
        if (!value)
            return value.error();
        return Predicate::compare(*field, *op, std::move(value).value(), sensitivity);
    }

    kit::Result<std::string> parseString()
    {
        skipBlanks();
        if (m_position >= m_text.size() || (m_text[m_position] != '"' && m_text[m_position] != '\''))
            return failure("Expected a quoted text");
        char quote = m_text[m_position++];
        std::string value;
        while (m_position < m_text.size()) {
            char c = m_text[m_position++];
            if (c == quote)
                return value;
            if (c != '\\') {
                value += c;
                continue;
            }
            if (m_position >= m_text.size())
                break;
            char escaped = m_text[m_position++];
            switch (escaped) {
            case 'n': value += '\n'; break;
            case 't': value += '\t'; break;
            case '"':
            case '\'':
            case '\\': value += escaped; break;
            default:
                // Any other backslash stays, so that patterns keep theirs ("\.", "\d").
                value += '\\';
                value += escaped;
            }
        }
        return failure("The quoted text does not end");
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    mutable std::size_t m_failurePosition = 0;
};

void appendQuoted(std::string& out, std::string_view value)
{
    out += '"';
    for (char c : value) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    out += '"';
}

void appendTextForm(std::string& out, Predicate const& predicate, Kind parent)
{
    switch (predicate.kind) {
    case Kind::alwaysTrue: out += "TRUEPREDICATE"; return;
    case Kind::alwaysFalse: out += "FALSEPREDICATE"; return;
    case Kind::comparison: {
        auto const& c = predicate.comparison;
        out += Predicate::fieldName(c.field);
        out += ' ';
        for (auto const& [op, text] : kOperators) {
            if (op == c.op)
                out += text;
        }
        if (c.sensitivity == Predicate::Sensitivity::exact)
            out += "[s]";
        out += ' ';
        appendQuoted(out, c.value);
        return;
    }
    case Kind::negation:
        out += "NOT ";
        appendTextForm(out, predicate.operands.front(), Kind::negation);
        return;
    case Kind::allOf:
    case Kind::anyOf: {
        // Parentheses wherever the operator binds less tightly than its surroundings.
        bool parenthesize = parent == Kind::negation || (parent == Kind::allOf && predicate.kind == Kind::anyOf)
            || (parent == predicate.kind);
        if (parenthesize)
            out += '(';
        auto separator = predicate.kind == Kind::allOf ? " AND " : " OR ";
        bool first = true;
        for (auto const& operand : predicate.operands) {
            if (!first)
                out += separator;
            first = false;
            appendTextForm(out, operand, predicate.kind);
        }
        if (parenthesize)
            out += ')';
        return;
    }
    }
}

void collectRules(Predicate const& predicate, std::vector<Predicate>& into, PredicateOptimizationLevel level)
{
    if (level == PredicateOptimizationLevel::flattenAndDeduplicate && predicate.kind == Kind::anyOf) {
        for (auto const& operand : predicate.operands)
            collectRules(operand, into, level);
        return;
    }
    if (level == PredicateOptimizationLevel::flattenAndDeduplicate
        && std::find(into.begin(), into.end(), predicate) != into.end())
        return;
    into.push_back(predicate);
}

}

Predicate Predicate::compare(Field field, Operator op, std::string value, Sensitivity sensitivity)
{
    Predicate predicate;
    predicate.kind = Kind::comparison;
    predicate.comparison = { field, op, std::move(value), sensitivity };
    return predicate;
}

Predicate Predicate::allOf(std::vector<Predicate> operands)
{
    Predicate predicate;
    predicate.kind = Kind::allOf;
    predicate.operands = std::move(operands);
    return predicate;
}

Predicate Predicate::anyOf(std::vector<Predicate> operands)
{
    Predicate predicate;
    predicate.kind = Kind::anyOf;
    predicate.operands = std::move(operands);
    return predicate;
}

Predicate Predicate::negation(Predicate operand)
{
    Predicate predicate;
    predicate.kind = Kind::negation;
    predicate.operands.push_back(std::move(operand));
    return predicate;
}

Predicate Predicate::alwaysTrue()
{
    return Predicate {};
}

Predicate Predicate::alwaysFalse()
{
    Predicate predicate;
    predicate.kind = Kind::alwaysFalse;
    return predicate;
}

kit::Result<Predicate> Predicate::parse(std::string_view text)
{
    return Parser(text).parseAll();
}

std::optional<std::size_t> Predicate::parseFailureOffset(std::string_view text)
{
    Parser parser(text);
    if (parser.parseAll())
        return std::nullopt;
    return std::min(parser.failurePosition(), text.size());
}

std::string Predicate::textForm() const
{
    std::string out;
    appendTextForm(out, *this, Kind::alwaysTrue);
    return out;
}

int Predicate::ruleCount() const
{
    return kind == Kind::anyOf ? static_cast<int>(operands.size()) : 1;
}

std::string_view Predicate::fieldName(Field field)
{
    for (auto const& [candidate, name] : kFields) {
        if (candidate == field)
            return name;
    }
    return {};
}

Predicate mergeAsOrPredicate(std::vector<Predicate> const& predicates, PredicateOptimizationLevel level)
{
    std::vector<Predicate> rules;
    for (auto const& predicate : predicates)
        collectRules(predicate, rules, level);
    if (rules.empty())
        return Predicate::alwaysFalse();
    if (rules.size() == 1)
        return std::move(rules.front());
    return Predicate::anyOf(std::move(rules));
}
