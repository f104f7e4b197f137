#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// An address in the form of RFC 3986: a scheme, an optional authority (user, host, port), a
// path, a query and a fragment. Parsing refuses what the desktop platform's URL parser refuses
// (the empty text, blanks and other characters that must be escaped, broken percent escapes);
// "about:preferences" and "mailto:x@y" are URLs with a scheme and no host, and references
// without a scheme ("docs/a.txt", "/a/b") parse too. A URL is a value; it keeps the text of
// each component exactly as written, so absoluteString() gives back the parsed text.
class URL {
public:
    static std::optional<URL> parse(std::string_view text);
    // A "file://" URL for a file-system path, percent-encoding what a path may not hold.
    // A relative path is taken from the current working folder.
    static URL fileURL(std::string_view path);

    // Components as written (percent escapes kept), none when absent.
    std::optional<std::string> const& scheme() const { return m_scheme; }
    // Decoded, without the brackets of an IPv6 literal; none when absent or empty.
    std::optional<std::string> host() const;
    std::optional<int> port() const { return m_port; }
    std::optional<std::string> user() const;
    std::optional<std::string> const& query() const { return m_query; }
    std::optional<std::string> const& fragment() const { return m_fragment; }

    // The path, percent-decoded, without a trailing "/" (except for the root "/" itself).
    std::string path() const;
    std::string const& percentEncodedPath() const { return m_path; }
    // Whether the path ends in "/".
    bool hasDirectoryPath() const;
    // The decoded components of the path; an absolute path starts with the component "/".
    // "/a/b" gives ["/", "a", "b"]; empty components between slashes are skipped. Each
    // component is decoded on its own, so an escaped "%2F" stays inside its component.
    std::vector<std::string> pathComponents() const;
    // The last path component, or "" when the path is empty.
    std::string lastPathComponent() const;
    // What follows the last "." of the last component, or "" (a leading dot starts no extension).
    std::string pathExtension() const;

    std::string absoluteString() const;
    bool isFileURL() const;

    // The URL with one more path component (percent-encoded as needed), query and fragment kept.
    URL appendingPathComponent(std::string_view component) const;
    // The URL without its last path component; the path keeps its trailing "/".
    URL deletingLastPathComponent() const;

    bool operator==(URL const& other) const { return absoluteString() == other.absoluteString(); }

private:
    URL() = default;

    std::optional<std::string> m_scheme;
    std::optional<std::string> m_authority; // set when "//" was written; may be empty
    std::optional<std::string> m_userInfo;
    std::string m_host; // as written, brackets included
    std::optional<int> m_port;
    std::string m_path; // percent-encoded
    std::optional<std::string> m_query;
    std::optional<std::string> m_fragment;
};

}
