#include "kit/ui/Markdown.h"

#include <cmark.h>

#include <memory>
#include <string>
#include <vector>

namespace kit {

namespace {

struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

std::string_view trimmedLeft(std::string_view line)
{
    auto first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view {} : line.substr(first);
}

bool isBlank(std::string_view line)
{
    return trimmedLeft(line).empty();
}

// True when the line, read as Markdown, would open a block (a heading, a list item, a quote, a
// fence, a rule, a setext underline or a link definition) rather than continue text.
bool opensBlock(std::string_view text)
{
    if (text.empty())
        return false;
    char c = text[0];
    auto followedBySpace = [&](std::size_t at) { return at >= text.size() || text[at] == ' ' || text[at] == '\t'; };
    if (c == '#' || c == '>' || c == '=' || text.starts_with("```") || text.starts_with("~~~"))
        return true;
    if ((c == '-' || c == '+' || c == '*' || c == '_') && (followedBySpace(1) || text.find_first_not_of(std::string(1, c) + " \t") == std::string_view::npos))
        return true;
    if (c >= '0' && c <= '9') {
        std::size_t digits = text.find_first_not_of("0123456789");
        return digits != std::string_view::npos && (text[digits] == '.' || text[digits] == ')') && followedBySpace(digits + 1);
    }
    if (c == '[') {
        auto close = text.find("]:");
        return close != std::string_view::npos;
    }
    return false;
}

// Prepares the text so that cmark reads it as inline text alone: leading blanks become
// character references (no indented code), and a block opener gets a backslash before it.
// Lines keep their breaks, so every line break comes back as one.
std::string inlineOnlySource(std::string_view text)
{
    std::string source;
    source.reserve(text.size() + 16);
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!isBlank(line)) {
            auto indent = line.size() - trimmedLeft(line).size();
            for (std::size_t i = 0; i < indent; ++i)
                source += line[i] == '\t' ? "&#9;" : "&#32;";
            auto rest = line.substr(indent);
            if (opensBlock(rest)) {
                // A backslash escapes punctuation only: a list number gets it before its dot.
                auto at = rest[0] >= '0' && rest[0] <= '9' ? rest.find_first_not_of("0123456789") : 0;
                source += rest.substr(0, at);
                source += '\\';
                rest.remove_prefix(at);
            }
            source += rest;
        }
        if (end == std::string_view::npos)
            break;
        source += '\n';
        start = end + 1;
    }
    return source;
}

class Reader {
public:
    explicit Reader(TextAttributes const& defaults) : m_defaults(defaults) { }

    AttributedString read(cmark_node* document)
    {
        bool firstBlock = true;
        for (auto* block = cmark_node_first_child(document); block; block = cmark_node_next(block)) {
            if (!firstBlock)
                m_result.append("\n\n", m_defaults);
            firstBlock = false;
            if (cmark_node_get_type(block) == CMARK_NODE_HTML_BLOCK) {
                appendLiteral(block, m_defaults, StripTrailingBreak::Yes);
                continue;
            }
            readInlines(block, m_defaults);
        }
        return std::move(m_result);
    }

private:
    enum class StripTrailingBreak { No, Yes };

    void appendLiteral(cmark_node* node, TextAttributes const& attributes, StripTrailingBreak strip = StripTrailingBreak::No)
    {
        char const* literal = cmark_node_get_literal(node);
        std::string text = literal ? literal : "";
        while (strip == StripTrailingBreak::Yes && !text.empty() && text.back() == '\n')
            text.pop_back();
        m_result.append(text, attributes);
    }

    // The text of an image as it was written: its description and its target.
    void appendImage(cmark_node* node, TextAttributes const& attributes)
    {
        m_result.append("![", attributes);
        readInlines(node, attributes);
        std::string tail = "](";
        if (char const* url = cmark_node_get_url(node))
            tail += url;
        if (char const* title = cmark_node_get_title(node); title && *title)
            tail += std::string(" \"") + title + "\"";
        tail += ")";
        m_result.append(tail, attributes);
    }

    void readInlines(cmark_node* parent, TextAttributes const& attributes)
    {
        for (auto* node = cmark_node_first_child(parent); node; node = cmark_node_next(node)) {
            switch (cmark_node_get_type(node)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE:
            case CMARK_NODE_HTML_INLINE:
                appendLiteral(node, attributes);
                break;
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK:
                m_result.append("\n", attributes);
                break;
            case CMARK_NODE_EMPH: {
                auto slanted = attributes;
                slanted.italic = true;
                readInlines(node, slanted);
                break;
            }
            case CMARK_NODE_STRONG:
                readInlines(node, bold(attributes));
                break;
            case CMARK_NODE_LINK: {
                auto linked = attributes;
                char const* url = cmark_node_get_url(node);
                linked.link = std::string(url ? url : "");
                readInlines(node, linked);
                break;
            }
            case CMARK_NODE_IMAGE:
                appendImage(node, attributes);
                break;
            default:
                readInlines(node, attributes);
                break;
            }
        }
    }

    static TextAttributes bold(TextAttributes attributes)
    {
        Font base = attributes.font.value_or(Font::systemFont());
        // Only the system font has weights here; another font stays as it is.
        if (base.fontName() == Font::kSystemFontName)
            attributes.font = Font::systemFont(base.pointSize(), FontWeight::Bold);
        return attributes;
    }

    TextAttributes const& m_defaults;
    AttributedString m_result;
};

}

AttributedString readMarkdown(std::string_view text, TextAttributes const& defaults)
{
    std::string source = inlineOnlySource(text);
    std::unique_ptr<cmark_node, NodeDeleter> document(
        cmark_parse_document(source.data(), source.size(), CMARK_OPT_VALIDATE_UTF8));
    if (!document)
        return AttributedString(std::string(text), defaults);
    return Reader(defaults).read(document.get());
}

}
