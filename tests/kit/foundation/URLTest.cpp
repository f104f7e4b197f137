#include "kit/foundation/URL.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

using kit::URL;

namespace {

using Strings = std::vector<std::string>;
using OptionalText = std::optional<std::string>;

}

TEST(URLTest, ParsesComponents)
{
    struct Case {
        char const* text;
        OptionalText scheme;
        OptionalText host;
        std::optional<int> port;
        std::string path;
        Strings components;
        OptionalText query;
        OptionalText fragment;
    };
    Case const cases[] = {
        { "https://www.example.com:8080/a/b%20c/d.html?x=1&y=%20#frag", "https", "www.example.com", 8080,
            "/a/b c/d.html", { "/", "a", "b c", "d.html" }, "x=1&y=%20", "frag" },
        { "movira2://selectProjects/7/42", "movira2", "selectProjects", {}, "/7/42", { "/", "7", "42" }, {}, {} },
        { "movira2://selectProjects", "movira2", "selectProjects", {}, "", {}, {}, {} },
        { "movira2://SelectProjects/Client%20A/a%2Fb?ignored#too", "movira2", "SelectProjects", {}, "/Client A/a/b",
            { "/", "Client A", "a/b" }, "ignored", "too" },
        { "movira2://showPreferencePane/integrations/jira", "movira2", "showPreferencePane", {}, "/integrations/jira",
            { "/", "integrations", "jira" }, {}, {} },
        { "about:preferences", "about", {}, {}, "preferences", { "preferences" }, {}, {} },
        { "mailto:x@y", "mailto", {}, {}, "x@y", { "x@y" }, {}, {} },
        { "file:///tmp/a%20b.txt", "file", {}, {}, "/tmp/a b.txt", { "/", "tmp", "a b.txt" }, {}, {} },
        { "http://[::1]:80/", "http", "::1", 80, "/", { "/" }, {}, {} },
        { "http://user:secret@host.example/", "http", "host.example", {}, "/", { "/" }, {}, {} },
        { "http://a:/x", "http", "a", {}, "/x", { "/", "x" }, {}, {} },
        { "http://a?", "http", "a", {}, "", {}, "", {} },
        { "http://a#", "http", "a", {}, "", {}, {}, "" },
        { "http://", "http", {}, {}, "", {}, {}, {} },
        { "HTTP://EXAMPLE.com/%C3%9C", "HTTP", "EXAMPLE.com", {}, "/Ü", { "/", "Ü" }, {}, {} },
        { "docs/a.txt", {}, {}, {}, "docs/a.txt", { "docs", "a.txt" }, {}, {} },
        { "/a//b/", {}, {}, {}, "/a//b", { "/", "a", "b" }, {}, {} },
        { "?only=query", {}, {}, {}, "", {}, "only=query", {} },
        { "http://h/p?a=/b?c#f/g?h", "http", "h", {}, "/p", { "/", "p" }, "a=/b?c", "f/g?h" },
        { "http://h/%FF", "http", "h", {}, "/%FF", { "/", "%FF" }, {}, {} },
        { "http://h/%ED%A0%80/%C3%A9", "http", "h", {}, "/%ED%A0%80/%C3%A9", { "/", "%ED%A0%80", "é" }, {}, {} },
        { "urn:isbn:0451450523", "urn", {}, {}, "isbn:0451450523", { "isbn:0451450523" }, {}, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = URL::parse(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->pathComponents(), c.components);
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
        EXPECT_EQ(url->absoluteString(), c.text);
    }
}

TEST(URLTest, RefusesWhatThePlatformRefuses)
{
    char const* const invalid[] = {
        "",
        " ",
        "http://a b/",
        "http://a/b c",
        "movira2://selectProjects/Client A",
        " http://a/",
        "http://a/\n",
        "a\tb",
        "http://a/%",
        "http://a/%2",
        "http://a/%zz",
        "http://a/?q=%g0",
        "http://a/<x>",
        "http://a/\"x\"",
        "http://a/{x}",
        "http://a/b|c",
        "http://a/b\\c",
        "http://a/^",
        "http://a/`",
        "http://a/#x#y",
        "http://ä.de/",
        "http://a/é",
        "1http://a",
        ":x",
        "http://a:8a/",
        "http://[::1/",
        "http://[]/",
        "http://[::1]x/",
        "http://a@b@c/",
        "http://a[b]/",
    };
    for (auto text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(URL::parse(text));
    }
}

TEST(URLTest, LastComponentAndExtension)
{
    struct Case {
        char const* text;
        char const* last;
        char const* extension;
    };
    Case const cases[] = {
        { "file:///Users/me/Film.prproj", "Film.prproj", "prproj" },
        { "file:///a/archive.tar.gz", "archive.tar.gz", "gz" },
        { "file:///a/.bashrc", ".bashrc", "" },
        { "file:///a/name.", "name.", "" },
        { "file:///a/folder/", "folder", "" },
        { "file:///", "/", "" },
        { "http://h", "", "" },
        { "http://h/a%20b.c%20d", "a b.c d", "c d" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = URL::parse(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->lastPathComponent(), c.last);
        EXPECT_EQ(url->pathExtension(), c.extension);
    }
}

TEST(URLTest, FileURLEncodesWhatAPathMayNotHold)
{
    auto url = URL::fileURL("/tmp/a b#c?d%e/é;x");
    EXPECT_EQ(url.absoluteString(), "file:///tmp/a%20b%23c%3Fd%25e/%C3%A9;x");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.path(), "/tmp/a b#c?d%e/é;x");
    EXPECT_EQ(url.lastPathComponent(), "é;x");
    EXPECT_FALSE(url.host());

    auto reparsed = URL::parse(url.absoluteString());
    ASSERT_TRUE(reparsed);
    EXPECT_EQ(*reparsed, url);
    EXPECT_EQ(reparsed->path(), "/tmp/a b#c?d%e/é;x");
}

TEST(URLTest, FileURLOfARelativePathStartsInTheWorkingFolder)
{
    char folder[PATH_MAX];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    auto url = URL::fileURL("notes.txt");
    std::string expected = std::string(folder) + (std::string_view(folder) == "/" ? "" : "/") + "notes.txt";
    EXPECT_EQ(url.path(), expected);
}

TEST(URLTest, IsFileURLIgnoresCase)
{
    EXPECT_TRUE(URL::parse("FILE:///x")->isFileURL());
    EXPECT_FALSE(URL::parse("https://x/")->isFileURL());
    EXPECT_FALSE(URL::parse("/x")->isFileURL());
    EXPECT_FALSE(URL::parse("files:///x")->isFileURL());
}

TEST(URLTest, AppendingAndDeletingPathComponents)
{
    EXPECT_EQ(URL::parse("http://a")->appendingPathComponent("b").absoluteString(), "http://a/b");
    EXPECT_EQ(URL::parse("http://a/x/?q=1#f")->appendingPathComponent("b c").absoluteString(), "http://a/x/b%20c?q=1#f");
    EXPECT_EQ(URL::parse("file:///tmp")->appendingPathComponent("a/b").absoluteString(), "file:///tmp/a/b");
    EXPECT_EQ(URL::parse("file:///tmp/")->appendingPathComponent("/c").absoluteString(), "file:///tmp/c");
    EXPECT_EQ(URL::parse("file:///tmp")->appendingPathComponent("50%?").pathComponents(), (Strings { "/", "tmp", "50%?" }));

    struct Case {
        char const* text;
        char const* expected;
    };
    Case const cases[] = {
        { "http://a/x/y", "http://a/x/" },
        { "http://a/x/y/?q", "http://a/x/?q" },
        { "/x", "/" },
        { "/", "/" },
        { "a/b", "a/" },
        { "a", "" },
        { "http://a", "http://a" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(URL::parse(c.text)->deletingLastPathComponent().absoluteString(), c.expected);
    }
}

TEST(URLTest, EqualityComparesTheWholeText)
{
    EXPECT_EQ(URL::parse("movira2://selectProjects/7"), URL::parse("movira2://selectProjects/7"));
    EXPECT_NE(URL::parse("movira2://selectProjects/7"), URL::parse("movira2://selectprojects/7"));
    EXPECT_NE(URL::parse("http://a/b"), URL::parse("http://a/b/"));
    EXPECT_NE(URL::parse("http://a/b?"), URL::parse("http://a/b"));
}
