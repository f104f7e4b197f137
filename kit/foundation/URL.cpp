#include "kit/foundation/URL.h"

#include <unistd.h>

#include <climits>
#include <cstring>

#include <unicode/ustring.h>

#include "kit/foundation/Hex.h"

namespace kit {

namespace {

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return hexDigitValue(c).has_value();
}

bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c)
{
    return c != '\0' && std::strchr("!$&'()*+,;=", c) != nullptr;
}

bool isPathCharacter(char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@';
}

// Whether every character is allowed by `allowed` or starts a well-formed percent escape.
template<typename Allowed>
bool isWellFormed(std::string_view text, Allowed allowed)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
            continue;
        }
        if (!allowed(c))
            return false;
    }
    return true;
}

bool isValidScheme(std::string_view text)
{
    if (text.empty() || !isAlpha(text.front()))
        return false;
    for (char c : text) {
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool isValidUtf8(std::string_view text)
{
    // Preflighting the conversion to UTF-16 checks the text without copying it.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status) || status == U_BUFFER_OVERFLOW_ERROR;
}

// Decodes percent escapes of well-formed text. Escapes that do not decode to UTF-8 text leave
// the component as written, so that no broken text leaves the URL.
std::string percentDecoded(std::string_view text)
{
    if (text.find('%') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            if (auto value = hexByteValue(text[i + 1], text[i + 2])) {
                out += static_cast<char>(*value);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    if (!isValidUtf8(out))
        return std::string(text);
    return out;
}

template<typename Allowed>
std::string percentEncoded(std::string_view text, Allowed allowed)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (allowed(c)) {
            out += c;
            continue;
        }
        out += '%';
        appendHexByte(out, static_cast<std::uint8_t>(c));
    }
    return out;
}

bool isPathOrSlash(char c)
{
    return isPathCharacter(c) || c == '/';
}

bool isQueryOrFragmentCharacter(char c)
{
    return isPathCharacter(c) || c == '/' || c == '?';
}

bool isUserInfoCharacter(char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':';
}

bool isRegisteredNameCharacter(char c)
{
    return isUnreserved(c) || isSubDelimiter(c);
}

bool isIPLiteralCharacter(char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':';
}

std::string currentFolder()
{
    std::string buffer(PATH_MAX, '\0');
    if (!getcwd(buffer.data(), buffer.size()))
        return "/";
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

// The raw (still encoded) components of a path, empty ones skipped, "/" first when absolute.
std::vector<std::string_view> rawPathComponents(std::string_view path)
{
    std::vector<std::string_view> components;
    if (path.empty())
        return components;
    if (path.front() == '/')
        components.push_back("/");
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

}

std::optional<URL> URL::parse(std::string_view text)
{
    if (text.empty())
        return std::nullopt;

    URL url;
    std::string_view rest = text;

    auto schemeEnd = rest.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && rest[schemeEnd] == ':') {
        auto scheme = rest.substr(0, schemeEnd);
        // A first segment with a colon is only allowed as a scheme.
        if (!isValidScheme(scheme))
            return std::nullopt;
        url.m_scheme = std::string(scheme);
        rest.remove_prefix(schemeEnd + 1);
    }

    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        auto fragment = rest.substr(hash + 1);
        if (!isWellFormed(fragment, isQueryOrFragmentCharacter))
            return std::nullopt;
        url.m_fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        auto query = rest.substr(question + 1);
        if (!isWellFormed(query, isQueryOrFragmentCharacter))
            return std::nullopt;
        url.m_query = std::string(query);
        rest = rest.substr(0, question);
    }

    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto authorityEnd = rest.find('/');
        auto authority = rest.substr(0, authorityEnd);
        rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
        url.m_authority = std::string(authority);

        auto hostPart = authority;
        if (auto at = authority.find('@'); at != std::string_view::npos) {
            auto userInfo = authority.substr(0, at);
            if (!isWellFormed(userInfo, isUserInfoCharacter))
                return std::nullopt;
            url.m_userInfo = std::string(userInfo);
            hostPart = authority.substr(at + 1);
        }

        std::string_view portText;
        bool hasPort = false;
        if (hostPart.starts_with("[")) {
            auto close = hostPart.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            auto literal = hostPart.substr(1, close - 1);
            if (literal.empty() || !isWellFormed(literal, isIPLiteralCharacter) || literal.find('%') != std::string_view::npos)
                return std::nullopt;
            url.m_host = std::string(hostPart.substr(0, close + 1));
            auto after = hostPart.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':')
                    return std::nullopt;
                hasPort = true;
                portText = after.substr(1);
            }
        } else {
            auto colon = hostPart.find(':');
            auto host = hostPart.substr(0, colon);
            if (!isWellFormed(host, isRegisteredNameCharacter))
                return std::nullopt;
            url.m_host = std::string(host);
            if (colon != std::string_view::npos) {
                hasPort = true;
                portText = hostPart.substr(colon + 1);
            }
        }
        if (hasPort && !portText.empty()) {
            long long port = 0;
            for (char c : portText) {
                if (!isDigit(c))
                    return std::nullopt;
                port = port * 10 + (c - '0');
                if (port > INT_MAX)
                    return std::nullopt;
            }
            url.m_port = static_cast<int>(port);
        }
    }

    if (!isWellFormed(rest, isPathOrSlash))
        return std::nullopt;
    url.m_path = std::string(rest);
    return url;
}

URL URL::fileURL(std::string_view path)
{
    std::string absolute(path);
    if (!absolute.starts_with("/")) {
        auto folder = currentFolder();
        if (!folder.ends_with("/"))
            folder += '/';
        absolute = folder + absolute;
    }
    URL url;
    url.m_scheme = "file";
    url.m_authority = "";
    url.m_path = percentEncoded(absolute, isPathOrSlash);
    return url;
}

std::optional<std::string> URL::host() const
{
    if (m_host.empty())
        return std::nullopt;
    if (m_host.front() == '[')
        return m_host.substr(1, m_host.size() - 2);
    return percentDecoded(m_host);
}

std::optional<std::string> URL::user() const
{
    if (!m_userInfo)
        return std::nullopt;
    std::string_view info = *m_userInfo;
    return percentDecoded(info.substr(0, info.find(':')));
}

std::string URL::path() const
{
    std::string_view path = m_path;
    while (path.size() > 1 && path.ends_with("/"))
        path.remove_suffix(1);
    return percentDecoded(path);
}

bool URL::hasDirectoryPath() const
{
    return m_path.ends_with("/");
}

std::vector<std::string> URL::pathComponents() const
{
    std::vector<std::string> components;
    for (auto raw : rawPathComponents(m_path))
        components.push_back(percentDecoded(raw));
    return components;
}

std::string URL::lastPathComponent() const
{
    auto components = rawPathComponents(m_path);
    if (components.empty())
        return {};
    return percentDecoded(components.back());
}

std::string URL::pathExtension() const
{
    auto last = lastPathComponent();
    auto dot = last.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == last.size())
        return {};
    return last.substr(dot + 1);
}

std::string URL::absoluteString() const
{
    std::string out;
    if (m_scheme) {
        out += *m_scheme;
        out += ':';
    }
    if (m_authority) {
        out += "//";
        out += *m_authority;
    }
    out += m_path;
    if (m_query) {
        out += '?';
        out += *m_query;
    }
    if (m_fragment) {
        out += '#';
        out += *m_fragment;
    }
    return out;
}

bool URL::isFileURL() const
{
    if (!m_scheme || m_scheme->size() != 4)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        char c = (*m_scheme)[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != "file"[i])
            return false;
    }
    return true;
}

URL URL::appendingPathComponent(std::string_view component) const
{
    URL url = *this;
    auto encoded = percentEncoded(component, isPathOrSlash);
    std::string_view addition = encoded;
    if (url.m_path.empty()) {
        if (url.m_authority)
            url.m_path = "/";
    } else if (!url.m_path.ends_with("/")) {
        url.m_path += '/';
    }
    while (url.m_path.ends_with("/") && addition.starts_with("/"))
        addition.remove_prefix(1);
    url.m_path += addition;
    return url;
}

URL URL::deletingLastPathComponent() const
{
    URL url = *this;
    std::string_view path = m_path;
    while (path.size() > 1 && path.ends_with("/"))
        path.remove_suffix(1);
    if (path == "/" || path.empty())
        return url;
    auto slash = path.rfind('/');
    url.m_path = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
    return url;
}

}
