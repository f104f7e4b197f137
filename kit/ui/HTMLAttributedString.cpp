#include "kit/ui/HTMLAttributedString.h"

#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "kit/ui/TextRenderer.h"

namespace kit {

namespace {

constexpr double kBaseFontSize = 12;
constexpr auto kBullet = "\u2022 ";

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

struct XMLStringDeleter {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XMLString = std::unique_ptr<xmlChar, XMLStringDeleter>;

char const* text(xmlChar const* value) { return reinterpret_cast<char const*>(value); }
xmlChar const* xml(char const* value) { return reinterpret_cast<xmlChar const*>(value); }

std::string lowercased(std::string_view value)
{
    std::string result(value);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool isHTMLBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trimmed(std::string_view value)
{
    while (!value.empty() && isHTMLBlank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isHTMLBlank(value.back()))
        value.remove_suffix(1);
    return value;
}

std::optional<std::string> attribute(xmlNode* node, char const* name)
{
    XMLString value(xmlGetProp(node, xml(name)));
    if (!value)
        return std::nullopt;
    return std::string(text(value.get()));
}

std::optional<Color> parseColor(std::string_view written)
{
    auto value = lowercased(trimmed(written));
    if (value.size() == 4 && value[0] == '#')
        value = std::string { '#', value[1], value[1], value[2], value[2], value[3], value[3] };
    if (auto hex = Color::fromHex(value); hex && value.size() == 7)
        return hex;
    struct Named {
        char const* name;
        char const* hex;
    };
    static constexpr std::array<Named, 18> names { {
        { "black", "#000000" }, { "white", "#ffffff" }, { "gray", "#808080" }, { "grey", "#808080" },
        { "silver", "#c0c0c0" }, { "red", "#ff0000" }, { "maroon", "#800000" }, { "orange", "#ffa500" },
        { "yellow", "#ffff00" }, { "olive", "#808000" }, { "lime", "#00ff00" }, { "green", "#008000" },
        { "aqua", "#00ffff" }, { "teal", "#008080" }, { "blue", "#0000ff" }, { "navy", "#000080" },
        { "fuchsia", "#ff00ff" }, { "purple", "#800080" },
    } };
    for (auto const& named : names) {
        if (value == named.name)
            return Color::fromHex(named.hex);
    }
    return std::nullopt;
}

// The last "color" declaration of a style attribute ("font-weight: bold; color: #333").
std::optional<Color> colorOfStyle(std::string_view style)
{
    std::optional<Color> found;
    while (!style.empty()) {
        auto end = style.find(';');
        auto declaration = style.substr(0, end);
        style = end == std::string_view::npos ? std::string_view() : style.substr(end + 1);
        auto colon = declaration.find(':');
        if (colon == std::string_view::npos || lowercased(trimmed(declaration.substr(0, colon))) != "color")
            continue;
        if (auto color = parseColor(declaration.substr(colon + 1)))
            found = color;
    }
    return found;
}

// What an element does to the text inside it.
struct Style {
    double size = kBaseFontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool monospaced = false;
    bool preformatted = false;
    std::optional<Color> color;
    std::optional<std::string> link;

    TextAttributes attributes() const
    {
        TextAttributes attributes;
        auto weight = bold ? FontWeight::Bold : FontWeight::Regular;
        attributes.font = monospaced ? Font::monospacedSystemFont(size, weight) : Font::systemFont(size, weight);
        attributes.italic = italic;
        attributes.underlineStyle = underline ? UnderlineStyle::Single : UnderlineStyle::None;
        attributes.foregroundColor = color;
        attributes.link = link;
        return attributes;
    }
};

enum class Layout { Inline, Block, ListItem, LineBreak, Hidden };

bool isOneOf(std::string const& name, std::initializer_list<char const*> names)
{
    return std::any_of(names.begin(), names.end(), [&](char const* candidate) { return name == candidate; });
}

Layout layoutOf(std::string const& name)
{
    if (isOneOf(name, { "head", "script", "style", "title", "noscript", "template", "img" }))
        return Layout::Hidden;
    if (name == "br")
        return Layout::LineBreak;
    if (name == "li")
        return Layout::ListItem;
    if (isOneOf(name, { "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol", "dl", "dt", "dd", "blockquote", "pre",
            "address", "center", "section", "article", "header", "footer", "nav", "aside", "main", "figure", "figcaption",
            "table", "tr", "hr", "form", "fieldset", "body", "html" }))
        return Layout::Block;
    return Layout::Inline;
}

// Builds the text while the walk goes through the document. A blank is kept, in the style it
// was written in, only when a word follows on the same line, and line ends owed by a closed
// paragraph are written only before the next text, so that no line starts or ends with a
// space and the text neither starts nor ends with empty lines.
class TextBuilder {
public:
    void appendText(std::string_view written, Style const& style)
    {
        if (style.preformatted) {
            appendPreformatted(written, style);
            return;
        }
        auto attributes = style.attributes();
        std::string words;
        for (char c : written) {
            if (isHTMLBlank(c)) {
                if (!words.empty() && !words.ends_with(' '))
                    words += ' ';
                else if (words.empty() && !atLineStart())
                    m_pendingSpace = attributes;
                continue;
            }
            if (words.empty()) {
                flushBreaks();
                if (m_pendingSpace)
                    m_text.append(" ", *m_pendingSpace);
                m_pendingSpace.reset();
            }
            words += c;
        }
        if (words.ends_with(' ')) {
            words.pop_back();
            m_pendingSpace = attributes;
        }
        m_text.append(words, attributes);
    }

    void appendMarker(std::string const& marker, Style const& style)
    {
        flushBreaks();
        m_text.append(marker, style.attributes());
    }

    void breakLine(Style const& style)
    {
        oweBreak(style);
        ++m_pendingBreaks;
    }

    void endParagraph(Style const& style)
    {
        if (!atLineStart() && m_pendingBreaks == 0) {
            oweBreak(style);
            m_pendingBreaks = 1;
        }
        m_pendingSpace.reset();
    }

    // A line end right after <pre> belongs to the markup, not the text.
    void beginPreformatted() { m_atPreformattedStart = true; }

    AttributedString take() { return std::move(m_text); }

private:
    bool atLineStart() const { return m_text.length() == 0 || m_text.string().back() == '\n'; }

    void oweBreak(Style const& style)
    {
        m_pendingSpace.reset();
        if (m_pendingBreaks > 0)
            return;
        m_breakAttributes = style.attributes();
        m_breakAttributes.link.reset();
        m_breakAttributes.underlineStyle = UnderlineStyle::None;
    }

    void flushBreaks()
    {
        if (m_pendingBreaks == 0)
            return;
        m_text.append(std::string(static_cast<std::size_t>(m_pendingBreaks), '\n'), m_breakAttributes);
        m_pendingBreaks = 0;
        m_pendingSpace.reset();
    }

    void appendPreformatted(std::string_view written, Style const& style)
    {
        std::string lines;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (written[i] == '\r' && i + 1 < written.size() && written[i + 1] == '\n')
                continue;
            lines += written[i] == '\r' ? '\n' : written[i];
        }
        if (m_atPreformattedStart && lines.starts_with('\n'))
            lines.erase(0, 1);
        m_atPreformattedStart = false;
        if (lines.empty())
            return;
        flushBreaks();
        if (m_pendingSpace)
            m_text.append(" ", *m_pendingSpace);
        m_pendingSpace.reset();
        m_text.append(lines, style.attributes());
    }

    AttributedString m_text;
    int m_pendingBreaks = 0;
    TextAttributes m_breakAttributes;
    std::optional<TextAttributes> m_pendingSpace;
    bool m_atPreformattedStart = false;
};

std::optional<std::string> resolvedLink(std::string_view href, std::string const& baseURL)
{
    std::string written(trimmed(href));
    if (written.empty())
        return std::nullopt;
    if (baseURL.empty())
        return written;
    XMLString resolved(xmlBuildURI(xml(written.c_str()), xml(baseURL.c_str())));
    if (!resolved)
        return std::nullopt;
    return std::string(text(resolved.get()));
}

Style styleInside(xmlNode* element, std::string const& name, Style style, std::string const& baseURL)
{
    static constexpr std::array<double, 6> headingSizes { 24, 18, 14, 12, 10, 9 };
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
        style.size = headingSizes[static_cast<std::size_t>(name[1] - '1')];
        style.bold = true;
    }
    if (isOneOf(name, { "b", "strong", "th" }))
        style.bold = true;
    if (isOneOf(name, { "i", "em", "cite", "var", "dfn", "address" }))
        style.italic = true;
    if (isOneOf(name, { "u", "ins" }))
        style.underline = true;
    if (isOneOf(name, { "code", "tt", "kbd", "samp", "pre" }))
        style.monospaced = true;
    if (name == "pre")
        style.preformatted = true;
    if (name == "a") {
        if (auto href = attribute(element, "href"))
            style.link = resolvedLink(*href, baseURL);
    }
    if (name == "font") {
        if (auto color = attribute(element, "color"); color && parseColor(*color))
            style.color = parseColor(*color);
    }
    if (auto css = attribute(element, "style")) {
        if (auto color = colorOfStyle(*css))
            style.color = color;
    }
    return style;
}

// Walks the tree with a stack of its own rather than by recursion, so that the depth of a
// document never weighs on the call stack.
AttributedString textOfDocument(xmlNode* root, std::string const& baseURL)
{
    struct Frame {
        xmlNode* node;
        Style style;
        Layout layout;
    };
    TextBuilder builder;
    std::vector<Frame> open;
    xmlNode* node = root;
    Style style;
    while (node || !open.empty()) {
        if (!node) {
            auto closed = open.back();
            open.pop_back();
            if (closed.layout == Layout::Block || closed.layout == Layout::ListItem)
                builder.endParagraph(closed.style);
            style = open.empty() ? Style() : open.back().style;
            node = closed.node->next;
            continue;
        }
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content)
                builder.appendText(text(node->content), style);
            node = node->next;
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) {
            node = node->next;
            continue;
        }
        auto name = lowercased(text(node->name));
        auto layout = layoutOf(name);
        if (layout == Layout::Hidden) {
            node = node->next;
            continue;
        }
        if (layout == Layout::LineBreak) {
            builder.breakLine(style);
            node = node->next;
            continue;
        }
        auto inner = styleInside(node, name, style, baseURL);
        if (layout == Layout::Block || layout == Layout::ListItem)
            builder.endParagraph(style);
        if (layout == Layout::ListItem)
            builder.appendMarker(kBullet, inner);
        if (name == "pre")
            builder.beginPreformatted();
        open.push_back({ node, inner, layout });
        style = inner;
        node = node->children;
    }
    return builder.take();
}

bool startsWithUTF16ByteOrderMark(std::string_view data)
{
    return data.starts_with("\xFF\xFE") || data.starts_with("\xFE\xFF");
}

bool isUTF8(std::string_view data) { return TextRenderer::validUTF8(data) == data; }

Document parse(std::string_view data, char const* encoding)
{
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    return Document(htmlReadMemory(data.data(), static_cast<int>(data.size()), nullptr, encoding, options));
}

}

Result<AttributedString> readHTMLAttributedString(std::string_view data, std::string const& baseURL)
{
    static std::once_flag initialized;
    std::call_once(initialized, [] { xmlInitParser(); });
    static_assert(kMaximumHTMLDocumentSize <= static_cast<std::size_t>(std::numeric_limits<int>::max()));
    if (trimmed(data).empty())
        return Error("The document is empty");
    if (data.size() > kMaximumHTMLDocumentSize)
        return Error("The document is larger than " + std::to_string(kMaximumHTMLDocumentSize / (1024 * 1024)) + " MB");
    if (data.find('\0') != std::string_view::npos && !startsWithUTF16ByteOrderMark(data))
        return Error("The document is not text");
    auto document = parse(data, nullptr);
    if (document && document->encoding) {
        xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(text(document->encoding));
        if (!handler)
            return Error("The document is in an unknown text encoding \"" + std::string(text(document->encoding)) + "\"");
        xmlCharEncCloseFunc(handler);
    } else if (document && !startsWithUTF16ByteOrderMark(data) && isUTF8(data)) {
        // Undeclared, libxml2 reads Latin-1; text that is valid UTF-8 is almost surely UTF-8.
        document = parse(data, "UTF-8");
    }
    xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    if (!root)
        return Error("The document holds no HTML");
    return textOfDocument(root, baseURL);
}

}
