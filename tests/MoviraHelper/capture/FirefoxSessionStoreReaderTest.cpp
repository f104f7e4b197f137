#include "MoviraHelper/capture/FirefoxSessionStoreReader.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <lz4.h>
#include <nlohmann/json.hpp>

#include "kit/testing/TemporaryHome.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;
using Kind = WindowURLMatch::Kind;

constexpr auto kFirefox = "org.mozilla.firefox";
constexpr auto kDeveloperEdition = "org.mozilla.firefoxdeveloperedition";

Bytes bytesOf(std::string const& text)
{
    return Bytes(text.begin(), text.end());
}

std::string textOf(Bytes const& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

Bytes lz4Block(std::string const& content)
{
    std::vector<char> block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(content.size()))));
    int size = LZ4_compress_default(content.data(), block.data(), static_cast<int>(content.size()),
        static_cast<int>(block.size()));
    EXPECT_GT(size, 0);
    return Bytes(block.begin(), block.begin() + size);
}

Bytes mozLz4Header(std::uint32_t announcedSize)
{
    Bytes header = { 'm', 'o', 'z', 'L', 'z', '4', '0', 0 };
    for (int shift = 0; shift < 32; shift += 8)
        header.push_back(static_cast<std::uint8_t>(announcedSize >> shift));
    return header;
}

// A file as the browser writes it: the header, then the content as one raw lz4 block.
Bytes mozLz4File(std::string const& content, std::optional<std::uint32_t> announcedSize = std::nullopt)
{
    Bytes file = mozLz4Header(announcedSize.value_or(static_cast<std::uint32_t>(content.size())));
    Bytes block = lz4Block(content);
    file.insert(file.end(), block.begin(), block.end());
    return file;
}

json entry(std::string const& url, std::string const& title)
{
    return { { "url", url }, { "title", title } };
}

json tab(std::vector<json> entries)
{
    return { { "entries", std::move(entries) } };
}

json window(json selected, std::vector<json> tabs)
{
    return { { "selected", std::move(selected) }, { "tabs", std::move(tabs) } };
}

json root(json selectedWindow, std::vector<json> windows)
{
    return { { "selectedWindow", std::move(selectedWindow) }, { "windows", std::move(windows) } };
}

// Two windows: the second is selected and shows «Mail», with «Docs» in a background tab and
// «News» in the first window.
json twoWindowSession()
{
    return root(2,
        { window(1, { tab({ entry("https://news.example/", "News") }) }),
            window(1,
                { tab({ entry("https://old.example/", "Old"), entry("https://mail.example/", "Mail") }),
                    tab({ entry("https://docs.example/", "Docs") }) }) });
}

TEST(FirefoxSessionStoreReaderDecode, HeaderAndSizeRules)
{
    std::string const content = R"({"windows":[],"selectedWindow":1,"padding":"abcabcabcabcabcabcabc"})";
    Bytes const block = lz4Block(content);
    auto withHeader = [&](Bytes header, Bytes const& body) {
        header.insert(header.end(), body.begin(), body.end());
        return header;
    };
    auto const compressedSize = static_cast<std::uint32_t>(block.size());
    Bytes badMagic = mozLz4File(content);
    badMagic[6] = '1';
    Bytes noZero = mozLz4File(content);
    noZero[7] = ' ';

    struct Case {
        char const* name;
        Bytes file;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "empty file", {}, std::nullopt },
        { "shorter than the header", Bytes { 'm', 'o', 'z', 'L' }, std::nullopt },
        { "header without content", mozLz4Header(1), std::nullopt },
        { "one byte that is no block of the announced size", withHeader(mozLz4Header(10), { 0x00 }), std::nullopt },
        { "one byte holding one literal", withHeader(mozLz4Header(1), { 0x10, 'x' }), std::string("x") },
        { "magic of another version", badMagic, std::nullopt },
        { "magic without its zero byte", noZero, std::nullopt },
        { "plain JSON", bytesOf(content), std::nullopt },
        { "size zero", withHeader(mozLz4Header(0), block), std::nullopt },
        { "size negative as a signed number", withHeader(mozLz4Header(0xFFFFFFFF), block), std::nullopt },
        { "size of 2 GiB", withHeader(mozLz4Header(0x80000000), block), std::nullopt },
        { "largest signed size", withHeader(mozLz4Header(0x7FFFFFFF), block), std::nullopt },
        { "size beyond 255 times the block", withHeader(mozLz4Header(255 * compressedSize + 1), block),
            std::nullopt },
        { "exact size", mozLz4File(content), content },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = FirefoxSessionStoreReader::decodeSessionStoreData(c.file);
        ASSERT_EQ(decoded.has_value(), c.expected.has_value());
        if (decoded) {
            EXPECT_EQ(textOf(*decoded), *c.expected);
        }
    }
}

TEST(FirefoxSessionStoreReaderDecode, DecompressesToExactlyTheAnnouncedSize)
{
    std::string const content = R"({"selectedWindow":1,"windows":[{"selected":1,"tabs":[]}]})";
    auto const size = static_cast<std::uint32_t>(content.size());

    auto shorter = FirefoxSessionStoreReader::decodeSessionStoreData(mozLz4File(content, size - 5));
    ASSERT_TRUE(shorter.has_value());
    EXPECT_EQ(textOf(*shorter), content.substr(0, content.size() - 5));

    EXPECT_FALSE(FirefoxSessionStoreReader::decodeSessionStoreData(mozLz4File(content, size + 1)).has_value());

    // Bytes after the block are not read once the announced size is reached.
    Bytes trailing = mozLz4File(content);
    trailing.insert(trailing.end(), { 0xFF, 0xFF, 0xFF, 0xFF });
    auto decoded = FirefoxSessionStoreReader::decodeSessionStoreData(trailing);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(textOf(*decoded), content);
}

TEST(FirefoxSessionStoreReaderDecode, EveryTruncationOfAFileGivesNothing)
{
    std::string content = twoWindowSession().dump();
    for (int i = 0; i < 20; ++i)
        content += " {\"filler\": " + std::to_string(i * 7919) + "}";
    Bytes const file = mozLz4File(content);
    ASSERT_TRUE(FirefoxSessionStoreReader::decodeSessionStoreData(file).has_value());
    for (std::size_t length = 0; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        Bytes truncated(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(FirefoxSessionStoreReader::decodeSessionStoreData(truncated).has_value());
    }
}

TEST(FirefoxSessionStoreReaderDecode, RefusesContentBeyondTheSizeLimit)
{
    // Content that really decompresses to one byte more than the limit is refused all the same.
    std::string const content(static_cast<std::size_t>(FirefoxSessionStoreReader::kMaximumDecodedSize) + 1, ' ');
    Bytes const file = mozLz4File(content);
    EXPECT_FALSE(FirefoxSessionStoreReader::decodeSessionStoreData(file).has_value());
}

json withIndex(json tab, json index)
{
    tab["index"] = std::move(index);
    return tab;
}

TEST(FirefoxSessionStoreReaderWalk, CurrentEntries)
{
    struct Case {
        char const* name;
        json tab;
        std::optional<std::string> url;
    };
    Case const cases[] = {
        { "last entry", tab({ entry("https://a/", "A"), entry("https://b/", "B") }), "https://b/" },
        { "no entries", json::object(), std::nullopt },
        { "empty entries", tab({}), std::nullopt },
        { "entries not an array", json { { "entries", { { "url", "https://a/" } } } }, std::nullopt },
        { "last entry no object", tab({ entry("https://a/", "A"), "https://b/" }), std::nullopt },
        { "tab no object", json::array({ entry("https://a/", "A") }), std::nullopt },
        { "index of the entry on screen", withIndex(tab({ entry("https://a/", "A"), entry("https://b/", "B") }), 1), "https://a/" },
        { "index of the last entry", withIndex(tab({ entry("https://a/", "A"), entry("https://b/", "B") }), 2), "https://b/" },
        { "index past the end", withIndex(tab({ entry("https://a/", "A"), entry("https://b/", "B") }), 3), "https://b/" },
        { "index zero", withIndex(tab({ entry("https://a/", "A"), entry("https://b/", "B") }), 0), "https://b/" },
        { "index not a number", withIndex(tab({ entry("https://a/", "A"), entry("https://b/", "B") }), "1"), "https://b/" },
        { "index of an entry that is no object", withIndex(tab({ "https://a/", entry("https://b/", "B") }), 1), "https://b/" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const* current = FirefoxSessionStoreReader::currentEntryOfTab(c.tab);
        ASSERT_EQ(current != nullptr, c.url.has_value());
        if (current) {
            EXPECT_EQ((*current)["url"], *c.url);
        }
    }
}

TEST(FirefoxSessionStoreReaderWalk, SelectedPositionsAreOneBasedIntegers)
{
    std::vector<json> const tabs = { tab({ entry("https://one/", "One") }), tab({ entry("https://two/", "Two") }) };
    struct Case {
        char const* name;
        json selected;
        std::optional<std::string> url;
    };
    Case const cases[] = {
        { "first", 1, "https://one/" },
        { "second", 2, "https://two/" },
        { "zero", 0, std::nullopt },
        { "past the end", 3, std::nullopt },
        { "negative", -1, std::nullopt },
        { "integral float", 2.0, "https://two/" },
        { "fraction", 1.5, std::nullopt },
        { "text", "1", std::nullopt },
        { "true", true, std::nullopt },
        { "null", nullptr, std::nullopt },
        { "beyond 64 bits", 18446744073709551615ull, std::nullopt },
        { "huge float", 1e300, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        json const session = window(c.selected, tabs);
        auto const* current = FirefoxSessionStoreReader::selectedTabCurrentEntry(session);
        ASSERT_EQ(current != nullptr, c.url.has_value());
        if (current) {
            EXPECT_EQ((*current)["url"], *c.url);
        }
    }
    EXPECT_EQ(FirefoxSessionStoreReader::selectedTabCurrentEntry(json { { "selected", 1 }, { "tabs", "x" } }), nullptr);
    EXPECT_EQ(FirefoxSessionStoreReader::selectedTabCurrentEntry(window(1, { "not a tab" })), nullptr);
}

TEST(FirefoxSessionStoreReaderWalk, MatchWindowTitle)
{
    json const selectedAndOther = window(1,
        { tab({ entry("https://mail/", "Mail") }), tab({ entry("https://old/", "Docs"), entry("https://new/", "New") }),
            tab({ entry("https://docs/", "Docs") }), tab({ entry("https://docs2/", "Docs") }) });
    json const selectedOutOfRange = window(9, { tab({ entry("https://docs/", "Docs") }) });
    json const selectedWithoutURL = window(1, { tab({ { { "title", "Mail" } } }), tab({ entry("https://mail/", "Mail") }) });
    json const oddTabs = window(1,
        { tab({ entry("https://mail/", "Mail") }), "no tab", tab({ json { { "url", "https://x/" } } }),
            tab({ json { { "url", 7 }, { "title", "Docs" } } }), tab({ entry("https://docs/", "Docs") }) });
    json const titleOfAnotherType = window(1, { tab({ json { { "url", "https://mail/" }, { "title", 5 } } }) });

    struct Case {
        char const* name;
        json window;
        std::optional<std::string> title;
        WindowURLMatch expected;
    };
    Case const cases[] = {
        { "selected tab", selectedAndOther, "Mail", { Kind::selectedTab, "https://mail/" } },
        { "other tab, first that counts", selectedAndOther, "Docs", { Kind::otherTab, "https://docs/" } },
        { "older history entry is not taken", selectedAndOther, "Old", { Kind::noMatch, "https://mail/" } },
        { "no title", selectedAndOther, std::nullopt, { Kind::noTitle, "https://mail/" } },
        { "case differs", selectedAndOther, "mail", { Kind::noMatch, "https://mail/" } },
        { "trailing blank", selectedAndOther, "Mail ", { Kind::noMatch, "https://mail/" } },
        { "selected out of range, tabs still searched", selectedOutOfRange, "Docs",
            { Kind::otherTab, "https://docs/" } },
        { "selected out of range, no title", selectedOutOfRange, std::nullopt, { Kind::noTitle, std::nullopt } },
        { "selected out of range, no match", selectedOutOfRange, "Mail", { Kind::noMatch, std::nullopt } },
        { "selected entry without address", selectedWithoutURL, "Mail", { Kind::otherTab, "https://mail/" } },
        { "tabs that do not count are passed over", oddTabs, "Docs", { Kind::otherTab, "https://docs/" } },
        { "title of another type", titleOfAnotherType, "5", { Kind::noMatch, "https://mail/" } },
        { "no tabs", json::object(), "Mail", { Kind::noMatch, std::nullopt } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto match = FirefoxSessionStoreReader::matchWindowTitle(c.window, c.title);
        EXPECT_EQ(match.kind, c.expected.kind);
        EXPECT_EQ(match.url, c.expected.url);
    }
}

TEST(FirefoxSessionStoreReaderWalk, TitlesCompareByCanonicalEquivalence)
{
    std::string const composed = "Caf\xC3\xA9";   // é as one code point
    std::string const decomposed = "Cafe\xCC\x81"; // e followed by a combining acute accent
    json const session = window(1, { tab({ entry("https://cafe/", decomposed) }) });
    EXPECT_EQ(FirefoxSessionStoreReader::matchWindowTitle(session, composed).kind, Kind::selectedTab);
    EXPECT_EQ(FirefoxSessionStoreReader::matchWindowTitle(session, "Cafe").kind, Kind::noMatch);
    EXPECT_EQ(FirefoxSessionStoreReader::matchWindowTitle(session, "CAF\xC3\x89").kind, Kind::noMatch);
}

TEST(FirefoxSessionStoreReaderWalk, SessionStoreURLInRoot)
{
    json const withBadSelected = [] {
        json session = twoWindowSession();
        session["windows"][1]["selected"] = 5;
        return session;
    }();
    struct Case {
        char const* name;
        json root;
        std::optional<std::string> title;
        std::optional<std::string> url;
    };
    Case const cases[] = {
        { "selected tab of the selected window", twoWindowSession(), "Mail", "https://mail.example/" },
        { "other tab of the selected window", twoWindowSession(), "Docs", "https://docs.example/" },
        { "tab of a window that is not selected", twoWindowSession(), "News", "https://news.example/" },
        { "no title gives the selected tab", twoWindowSession(), std::nullopt, "https://mail.example/" },
        { "no match does not fall back to the selected tab", twoWindowSession(), "Nowhere", std::nullopt },
        { "older history entry is not taken", twoWindowSession(), "Old", std::nullopt },
        { "no title and no selected tab", withBadSelected, std::nullopt, std::nullopt },
        { "selected window zero", root(0, twoWindowSession()["windows"]), "News", std::nullopt },
        { "selected window past the end", root(3, twoWindowSession()["windows"]), "News", std::nullopt },
        { "selected window of another type", root("2", twoWindowSession()["windows"]), "Mail", std::nullopt },
        { "windows of another type", json { { "selectedWindow", 1 }, { "windows", { { "a", 1 } } } }, "Mail",
            std::nullopt },
        { "selected window no object", root(1, { "window", window(1, { tab({ entry("https://a/", "A") }) }) }), "A",
            std::nullopt },
        { "windows that are no objects are skipped",
            root(2, { "window", window(1, { tab({ entry("https://b/", "B") }) }), window(1, { tab({ entry("https://a/", "A") }) }) }),
            "A", "https://a/" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURLInRoot(c.root, c.title), c.url);
    }
}

// A home folder of its own for each test, with profiles written into it.
class FirefoxSessionStoreReaderFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        FirefoxSessionStoreReader::setHomeFolder(m_home);
        FirefoxSessionStoreReader::resetCacheForTesting();
    }

    void TearDown() override
    {
        FirefoxSessionStoreReader::setHomeFolder(std::nullopt);
        FirefoxSessionStoreReader::resetCacheForTesting();
    }

    fs::path profiles() const { return m_home / "Library/Application Support/Firefox/Profiles"; }

    // Writes a profile's file, dated `secondsAgo` before a fixed moment so that tests order files
    // without waiting.
    fs::path write(std::string const& profile, std::string const& name, Bytes const& content, int secondsAgo)
    {
        auto path = profiles() / profile / "sessionstore-backups" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(content.data()),
            static_cast<std::streamsize>(content.size()));
        setAge(path, secondsAgo);
        return path;
    }

    static void setAge(fs::path const& path, int secondsAgo)
    {
        auto moment = std::chrono::sys_seconds(std::chrono::seconds(1'800'000'000 - secondsAgo));
        fs::last_write_time(path, std::chrono::file_clock::from_sys(moment));
    }

    static json sessionWith(std::string const& url, std::string const& title)
    {
        return root(1, { window(1, { tab({ entry(url, title) }) }) });
    }

    std::vector<std::string> candidatePaths(std::optional<std::string> const& bundleIdentifier) const
    {
        std::vector<std::string> paths;
        for (auto const& candidate : FirefoxSessionStoreReader::sessionStoreCandidates(bundleIdentifier))
            paths.push_back(fs::relative(candidate.path, profiles()).string());
        return paths;
    }

    kit::testing::TemporaryHome m_temporaryHome;
    fs::path m_home = m_temporaryHome.root();
};

TEST_F(FirefoxSessionStoreReaderFiles, ProfilesLieUnderTheHomeFolder)
{
    EXPECT_EQ(FirefoxSessionStoreReader::profilesFolder(), profiles());
    FirefoxSessionStoreReader::setHomeFolder(std::nullopt);
    if (char const* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(FirefoxSessionStoreReader::homeFolder(), fs::path(home));
    }
}

TEST_F(FirefoxSessionStoreReaderFiles, ProfileFolderChoice)
{
    write("a1.default-release", "recovery.jsonlz4", mozLz4File("{}"), 30);
    write("b2.dev-edition-default", "recovery.jsonlz4", mozLz4File("{}"), 10);
    write(".c3.hidden", "recovery.js", bytesOf("{}"), 20);
    write("d4.default", "recovery.js", bytesOf("{}"), 5);
    write("d4.default", "recovery.jsonlz4", mozLz4File("{}"), 40);
    write("e5.default", "recovery.baklz4", mozLz4File("{}"), 1);
    fs::create_directories(profiles() / "f6.empty");
    std::ofstream(profiles() / "profiles.ini") << "[General]\n";

    std::vector<std::string> const others = {
        "d4.default/sessionstore-backups/recovery.js",
        ".c3.hidden/sessionstore-backups/recovery.js",
        "a1.default-release/sessionstore-backups/recovery.jsonlz4",
        "d4.default/sessionstore-backups/recovery.jsonlz4",
    };
    EXPECT_EQ(candidatePaths(kFirefox), others);
    EXPECT_EQ(candidatePaths("org.mozilla.nightly"), others);
    EXPECT_EQ(candidatePaths(std::nullopt), others);
    EXPECT_EQ(candidatePaths(kDeveloperEdition),
        std::vector<std::string> { "b2.dev-edition-default/sessionstore-backups/recovery.jsonlz4" });
}

TEST_F(FirefoxSessionStoreReaderFiles, EqualDatesKeepProfileAndFileOrder)
{
    write("b.default", "recovery.jsonlz4", mozLz4File("{}"), 10);
    write("b.default", "recovery.js", bytesOf("{}"), 10);
    write("a.default", "recovery.jsonlz4", mozLz4File("{}"), 10);
    EXPECT_EQ(candidatePaths(kFirefox),
        (std::vector<std::string> { "a.default/sessionstore-backups/recovery.jsonlz4",
            "b.default/sessionstore-backups/recovery.js", "b.default/sessionstore-backups/recovery.jsonlz4" }));
}

TEST_F(FirefoxSessionStoreReaderFiles, NoProfilesFolderGivesNothing)
{
    EXPECT_TRUE(FirefoxSessionStoreReader::sessionStoreCandidates(kFirefox).empty());
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Mail"), std::nullopt);
    fs::create_directories(profiles().parent_path());
    std::ofstream(profiles()) << "not a folder";
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, std::nullopt), std::nullopt);
}

TEST_F(FirefoxSessionStoreReaderFiles, RealFormatFileGivesTheSelectedTab)
{
    write("x.default-release", "recovery.jsonlz4", mozLz4File(twoWindowSession().dump()), 10);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, std::nullopt), "https://mail.example/");
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Mail"), "https://mail.example/");
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "News"), "https://news.example/");
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Nowhere"), std::nullopt);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kDeveloperEdition, "Mail"), std::nullopt);
}

// Written by Firefox ESR 153 on a scratch profile: one tab opened "First page", went on to
// "Second page" and back again, so its last history entry is not the page on screen.
TEST_F(FirefoxSessionStoreReaderFiles, AFileOfARealSessionGivesThePageOnScreenAfterGoingBack)
{
    std::ifstream fixture(MOVIRA_SOURCE_DIR "/tests/MoviraHelper/capture/fixtures/firefox-went-back.jsonlz4", std::ios::binary);
    ASSERT_TRUE(fixture);
    Bytes const content { std::istreambuf_iterator<char>(fixture), std::istreambuf_iterator<char>() };
    write("r.default-esr", "recovery.jsonlz4", content, 10);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, std::nullopt), "file:///tmp/harden-ff/pages/first.html");
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "First page"), "file:///tmp/harden-ff/pages/first.html");
    // The page gone back from is no longer on screen: its title matches no tab.
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Second page"), std::nullopt);
}

TEST_F(FirefoxSessionStoreReaderFiles, NewestFileIsReadFirstAndOlderOnesOnlyWithoutMatch)
{
    write("old.default", "recovery.jsonlz4", mozLz4File(sessionWith("https://old/", "Page").dump()), 60);
    write("new.default", "recovery.jsonlz4", mozLz4File(sessionWith("https://new/", "Page").dump()), 10);
    write("new.default", "recovery.js", bytesOf(sessionWith("https://older-plain/", "Page").dump()), 30);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://new/");

    write("new.default", "recovery.js", bytesOf(sessionWith("https://plain/", "Page").dump()), 1);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://plain/");

    write("new.default", "recovery.js", bytesOf(sessionWith("https://plain/", "Other").dump()), 1);
    write("new.default", "recovery.jsonlz4", mozLz4File(sessionWith("https://new/", "Other").dump()), 10);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://old/");
}

TEST_F(FirefoxSessionStoreReaderFiles, DamagedFilesAreReadAsNoSession)
{
    std::string const good = sessionWith("https://good/", "Page").dump();
    std::string deep(200000, '[');
    Bytes const goodFile = mozLz4File(good);
    struct Case {
        char const* name;
        char const* file;
        Bytes content;
    };
    Case const cases[] = {
        { "empty", "recovery.jsonlz4", {} },
        { "header only", "recovery.jsonlz4", Bytes(goodFile.begin(), goodFile.begin() + 12) },
        { "truncated block", "recovery.jsonlz4", Bytes(goodFile.begin(), goodFile.end() - 8) },
        { "bad magic", "recovery.jsonlz4", [&] { Bytes b = goodFile; b[0] = 'M'; return b; }() },
        { "oversized size field", "recovery.jsonlz4", [&] { Bytes b = goodFile; b[11] = 0x7F; return b; }() },
        { "negative size field", "recovery.jsonlz4", [&] { Bytes b = goodFile; b[11] = 0x80; return b; }() },
        { "size smaller than the content", "recovery.jsonlz4",
            mozLz4File(good, static_cast<std::uint32_t>(good.size() - 3)) },
        { "compressed text that is no JSON", "recovery.jsonlz4", mozLz4File("mozilla session") },
        { "plain JSON under the compressed name", "recovery.jsonlz4", bytesOf(good) },
        { "compressed JSON under the plain name", "recovery.js", goodFile },
        { "top level an array", "recovery.js", bytesOf("[" + good + "]") },
        { "top level a text", "recovery.js", bytesOf("\"https://good/\"") },
        { "invalid UTF-8", "recovery.js",
            bytesOf("{\"selectedWindow\":1,\"windows\":[{\"selected\":1,\"tabs\":[{\"entries\":"
                    "[{\"url\":\"https://bad/\xFF\",\"title\":\"Page\"}]}]}]}") },
        { "unexpected member types", "recovery.js",
            bytesOf(R"({"selectedWindow":1,"windows":[{"selected":1,"tabs":[{"entries":[{"url":["https://bad/"],"title":"Page"}]}]}]})") },
        { "deeply nested", "recovery.jsonlz4", mozLz4File(deep) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        write("old.default", "recovery.js", bytesOf(good), 60);
        auto damaged = write("new.default", c.file, c.content, 10);
        EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://good/");
        fs::remove_all(profiles() / "old.default");
        EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), std::nullopt);
        fs::remove(damaged);
    }
}

TEST_F(FirefoxSessionStoreReaderFiles, UnreadableCandidateIsPassedOver)
{
    write("old.default", "recovery.js", bytesOf(sessionWith("https://good/", "Page").dump()), 60);
    auto folder = profiles() / "new.default/sessionstore-backups/recovery.jsonlz4";
    fs::create_directories(folder);
    setAge(folder, 10);
    ASSERT_EQ(candidatePaths(kFirefox).front(), "new.default/sessionstore-backups/recovery.jsonlz4");
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://good/");

    // A pipe in a file's place is passed over without waiting for a writer.
    fs::remove(folder);
    ASSERT_EQ(mkfifo(folder.c_str(), 0600), 0);
    setAge(folder, 10);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://good/");
}

TEST_F(FirefoxSessionStoreReaderFiles, AFileIsReadAgainOnlyWhenItChanged)
{
    auto session = [](std::string const& url) { return mozLz4File(sessionWith(url, "Page").dump()); };
    auto path = write("p.default", "recovery.jsonlz4", session("https://aaa/"), 10);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://aaa/");

    // Same size, same date, same file: what was read stands, for every title.
    write("p.default", "recovery.jsonlz4", session("https://bbb/"), 10);
    ASSERT_EQ(fs::file_size(path), session("https://aaa/").size());
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://aaa/");
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, std::nullopt), "https://aaa/");
    FirefoxSessionStoreReader::resetCacheForTesting();
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://bbb/");

    struct Change {
        char const* name;
        std::function<void()> apply;
        std::string expected;
    };
    Change const changes[] = {
        { "a new date", [&] { write("p.default", "recovery.jsonlz4", session("https://ccc/"), 9); }, "https://ccc/" },
        { "a new size", [&] { write("p.default", "recovery.jsonlz4", session("https://dddd/"), 9); },
            "https://dddd/" },
        { "replaced by renaming, as the browser writes",
            [&] {
                auto written = write("p.default", "recovery.tmp", session("https://eeee/"), 9);
                fs::rename(written, path);
            },
            "https://eeee/" },
    };
    for (auto const& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), change.expected);
    }
}

TEST_F(FirefoxSessionStoreReaderFiles, AFileThatHeldNoSessionIsReadAgainOnceChanged)
{
    write("p.default", "recovery.jsonlz4", mozLz4File("not yet"), 10);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), std::nullopt);
    write("p.default", "recovery.jsonlz4", mozLz4File(sessionWith("https://now/", "Page").dump()), 10);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://now/");
}

TEST_F(FirefoxSessionStoreReaderFiles, ARemovedFileIsForgotten)
{
    auto session = [](std::string const& url) { return bytesOf(sessionWith(url, "Page").dump()); };
    auto path = write("p.default", "recovery.js", session("https://aaa/"), 10);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://aaa/");
    fs::remove(path);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), std::nullopt);
    write("p.default", "recovery.js", session("https://bbb/"), 10);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreURL(kFirefox, "Page"), "https://bbb/");
}

TEST(FirefoxSessionStoreReaderDecode, SessionStoreRootOfBytes)
{
    using Format = FirefoxSessionStoreReader::SessionStoreFormat;
    std::string const content = R"({"selectedWindow":1})";
    auto root = FirefoxSessionStoreReader::sessionStoreRoot(mozLz4File(content), Format::Compressed);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ((*root)["selectedWindow"], 1);
    EXPECT_NE(FirefoxSessionStoreReader::sessionStoreRoot(bytesOf(content), Format::Plain), nullptr);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreRoot(bytesOf(content), Format::Compressed), nullptr);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreRoot(mozLz4File(content), Format::Plain), nullptr);
    EXPECT_EQ(FirefoxSessionStoreReader::sessionStoreRoot(bytesOf("[1]"), Format::Plain), nullptr);
}

}
