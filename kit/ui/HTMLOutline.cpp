#include "kit/ui/HTMLOutline.h"

#include <libxml/HTMLparser.h>
#include <libxml/encoding.h>
#include <libxml/tree.h>

#include <limits>
#include <memory>
#include <mutex>

namespace kit {

namespace {

struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

bool named(xmlNode const* node, char const* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, reinterpret_cast<xmlChar const*>(name)) == 0;
}

std::string attribute(xmlNode* node, char const* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<xmlChar const*>(name));
    if (!value)
        return {};
    std::string text(reinterpret_cast<char const*>(value));
    xmlFree(value);
    return text;
}

std::string collapsedText(xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return {};
    std::string text;
    bool blank = false;
    for (char const* c = reinterpret_cast<char const*>(content); *c; ++c) {
        bool isBlank = *c == ' ' || *c == '\t' || *c == '\n' || *c == '\r' || *c == '\f';
        if (isBlank) {
            blank = !text.empty();
            continue;
        }
        if (blank)
            text += ' ';
        blank = false;
        text += *c;
    }
    xmlFree(content);
    return text;
}

void walk(xmlNode* node, HTMLOutline& outline)
{
    for (; node; node = node->next) {
        if (named(node, "title") && !outline.title) {
            outline.title = collapsedText(node);
            continue;
        }
        if (named(node, "iframe") || named(node, "frame"))
            outline.frames.push_back({ attribute(node, "name"), attribute(node, "src") });
        walk(node->children, outline);
    }
}

}

Result<HTMLOutline> readHTMLOutline(std::string_view data, std::string const& encoding)
{
    static std::once_flag initialized;
    std::call_once(initialized, [] { xmlInitParser(); });
    xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(encoding.c_str());
    if (!handler)
        return Error("Unknown text encoding \"" + encoding + "\"");
    xmlCharEncCloseFunc(handler);
    if (data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return Error("The document is too large");
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    std::unique_ptr<xmlDoc, DocumentDeleter> document(
        htmlReadMemory(data.data(), static_cast<int>(data.size()), nullptr, encoding.c_str(), options));
    HTMLOutline outline;
    if (!document)
        return outline;
    walk(xmlDocGetRootElement(document.get()), outline);
    return outline;
}

}
