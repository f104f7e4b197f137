#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "ShellCommandsTestSupport.h"
#include "kit/foundation/URL.h"
#include "kit/ui/AboutPanel.h"
#include "kit/ui/HTMLAttributedString.h"

using namespace shell_commands_testing;
namespace fs = std::filesystem;

namespace {

class AppDelegateAboutPanelTest : public ShellCommandsTest {
public:
    // The main bundle in `folder`, named as the program.
    static void useBundle(fs::path const& folder)
    {
        kit::Bundle::setMainForTesting(kit::Bundle(folder,
            { { kit::Bundle::kIdentifierKey, "info.quenfold.Movira2" }, { kit::Bundle::kNameKey, "Movira" },
                { kit::Bundle::kShortVersionKey, "2.1" } }));
    }

    // A bundle of our own whose Credits.html holds `html`.
    fs::path bundleWithCredits(std::string const& html)
    {
        auto folder = m_home.root() / "Movira.app";
        fs::create_directories(folder / "Resources");
        std::ofstream(creditsPath(folder), std::ios::binary | std::ios::trunc) << html;
        useBundle(folder);
        return folder;
    }
    static fs::path creditsPath(fs::path const& folder) { return folder / "Resources" / "Credits.html"; }

    static std::shared_ptr<kit::AboutPanel> panel() { return kit::Application::shared()->standardAboutPanel(); }
    static kit::AttributedString const& shownCredits()
    {
        static kit::AttributedString const none;
        if (!panel() || !panel()->credits()) {
            ADD_FAILURE() << "no credits are shown";
            return none;
        }
        return *panel()->credits();
    }

    // Whether every run is in the label colour.
    static bool wholyInLabelColor(kit::AttributedString const& text)
    {
        for (auto const& run : text.runs()) {
            if (run.attributes.foregroundColor != kit::Color::labelColor())
                return false;
        }
        return !text.runs().empty();
    }
};

TEST_F(AppDelegateAboutPanelTest, TheShippedCreditsNameTheLibrariesInTheLabelColour)
{
    // The bundle as the build lays it out: the program's folder with its resources.
    useBundle(MOVIRA_PROGRAM_FOLDER);
    ASSERT_TRUE(choose(AppDelegate::kShowAboutPanelAction));
    ASSERT_TRUE(panel());
    EXPECT_TRUE(panel()->isVisible());
    auto const& credits = shownCredits();
    for (auto const* library : { "SQLite", "ICU", "libxml2", "Cairo", "Pango", "DejaVu", "JSON for Modern C++", "cmark", "LZ4", "{fmt}" })
        EXPECT_THAT(credits.string(), ::testing::HasSubstr(library));
    EXPECT_THAT(credits.string(), ::testing::HasSubstr("Public domain"));
    EXPECT_TRUE(wholyInLabelColor(credits));
    EXPECT_FALSE(credits.links().empty());
    for (auto const& link : credits.links())
        EXPECT_TRUE(link.target.starts_with("https://") || link.target.starts_with("http://")) << link.target;
    EXPECT_EQ(m_alerts.count(), 0u);
}

TEST_F(AppDelegateAboutPanelTest, TheDocumentsOwnColoursGiveWayAndItsRelativeLinksLeadBesideIt)
{
    auto folder = bundleWithCredits("<meta charset=\"utf-8\"><h1 style=\"color: #ff0000\">Credits</h1>"
                                    "<p><font color=\"black\">Made with <a href=\"licenses/ICU.txt\">ICU</a>.</font></p>"
                                    "<p style=\"color: navy\"><em>Thanks</em> \u2014 <a href=\"https://sqlite.org/\">SQLite</a></p>");
    ASSERT_TRUE(choose(AppDelegate::kShowAboutPanelAction));
    auto const& credits = shownCredits();
    EXPECT_EQ(credits.string(), "Credits\nMade with ICU.\nThanks \u2014 SQLite");
    EXPECT_TRUE(wholyInLabelColor(credits));
    auto icu = kit::URL::fileURL((folder / "Resources" / "licenses" / "ICU.txt").string()).absoluteString();
    EXPECT_EQ(credits.links(), (std::vector<kit::AttributedString::Link> {
                                   { *credits.rangeOf("ICU"), icu }, { *credits.rangeOf("SQLite"), "https://sqlite.org/" } }));
    // The rest of what the document set stays: the heading's size, the slant.
    EXPECT_EQ(credits.attributesAt(0)->font->pointSize(), 24);
    EXPECT_TRUE(credits.attributesAt(credits.rangeOf("Thanks")->location)->italic);
}

TEST_F(AppDelegateAboutPanelTest, WithoutTheCreditsNothingIsShown)
{
    auto folder = m_home.root() / "Empty.app";
    fs::create_directories(folder / "Resources");
    useBundle(folder);
    ASSERT_TRUE(choose(AppDelegate::kShowAboutPanelAction));
    EXPECT_FALSE(panel());
    EXPECT_EQ(m_alerts.count(), 0u);
    EXPECT_TRUE(kit::Application::shared()->orderedWindows().empty());
}

TEST_F(AppDelegateAboutPanelTest, CreditsThatDoNotReadShowNoPanelAndTheNextTryStartsOver)
{
    auto folder = bundleWithCredits("<p>ok</p>");
    auto credits = creditsPath(folder);
    struct Case {
        char const* name;
        std::function<void()> make;
    };
    Case const cases[] = {
        { "empty", [&] { std::ofstream(credits, std::ios::trunc); } },
        { "binary", [&] { std::ofstream(credits, std::ios::binary | std::ios::trunc) << std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16); } },
        { "an unknown encoding", [&] { std::ofstream(credits, std::ios::trunc) << "<meta charset=\"klingon-8\"><p>Qapla'</p>"; } },
        { "too large", [&] {
             std::ofstream(credits, std::ios::trunc) << "<p>";
             fs::resize_file(credits, kit::kMaximumHTMLDocumentSize + 1);
         } },
        { "a folder", [&] {
             fs::remove(credits);
             fs::create_directories(credits / "inside");
         } },
        { "a pipe nobody writes to", [&] {
             fs::remove_all(credits);
             ASSERT_EQ(::mkfifo(credits.c_str(), 0600), 0);
         } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        ASSERT_TRUE(choose(AppDelegate::kShowAboutPanelAction));
        EXPECT_FALSE(panel());
        fs::remove_all(credits);
    }
    EXPECT_EQ(m_alerts.count(), 0u);

    std::ofstream(credits) << "<p>Repaired</p>";
    ASSERT_TRUE(choose(AppDelegate::kShowAboutPanelAction));
    ASSERT_TRUE(panel());
    EXPECT_EQ(shownCredits().string(), "Repaired");
}

TEST_F(AppDelegateAboutPanelTest, ChoosingAgainReadsTheDocumentAgainAndBringsTheSamePanelForward)
{
    auto folder = bundleWithCredits("<p>First</p>");
    ASSERT_TRUE(choose(AppDelegate::kShowAboutPanelAction));
    auto first = panel();
    ASSERT_TRUE(first);
    auto other = kit::Window::make({ 0, 0, 200, 100 });
    other->makeKeyAndOrderFront();

    std::ofstream(creditsPath(folder), std::ios::trunc) << "<p>Second</p>";
    ASSERT_TRUE(choose(AppDelegate::kShowAboutPanelAction));
    EXPECT_EQ(panel(), first);
    EXPECT_TRUE(first->isKeyWindow());
    EXPECT_EQ(shownCredits().string(), "Second");
    EXPECT_EQ(first->title(), "About Movira");
}

}
