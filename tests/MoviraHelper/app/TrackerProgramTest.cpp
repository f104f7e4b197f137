#include "MoviraHelper/app/TrackerProgram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "TrackerTestSupport.h"
#include "tests/frameworks/MoviraUI/OtherDataFolderHolder.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "kit/desktop/SimulatedDesktopFile.h"
#include "kit/foundation/Calendar.h"
#include "kit/foundation/Paths.h"

using namespace tracker_testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

std::vector<std::string> lines(std::string const& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

TEST(TrackerProgramCommandLineTest, SeparatesTheProgramsOptionsFromTheApplicationsArguments)
{
    struct Case {
        char const* name;
        std::vector<std::string> arguments;
        std::optional<std::string> desktop;
        bool replay;
        std::vector<std::string> applicationArguments;
    };
    for (auto const& c : std::vector<Case> {
             { "nothing", { "MoviraHelper" }, std::nullopt, false, { "MoviraHelper" } },
             { "replay", { "MoviraHelper", "--desktop", "day.json", "--replay" }, "day.json", true, { "MoviraHelper" } },
             { "replay first", { "MoviraHelper", "--replay", "--desktop", "day.json" }, "day.json", true, { "MoviraHelper" } },
             { "a dump on a desktop", { "MoviraHelper", "--desktop", "day.json", "--dumpApplicationWindows", "com.apple.Safari" },
                 "day.json", false, { "MoviraHelper", "--dumpApplicationWindows", "com.apple.Safari" } },
         }) {
        SCOPED_TRACE(c.name);
        auto parsed = TrackerProgram::parseCommandLine(c.arguments);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        EXPECT_EQ(parsed.value().desktopFile, c.desktop ? std::optional<fs::path>(*c.desktop) : std::nullopt);
        EXPECT_EQ(parsed.value().replay, c.replay);
        EXPECT_EQ(parsed.value().applicationArguments, c.applicationArguments);
    }
    EXPECT_FALSE(TrackerProgram::parseCommandLine({ "MoviraHelper", "--desktop" }).ok());
    EXPECT_FALSE(TrackerProgram::parseCommandLine({ "MoviraHelper", "--replay" }).ok());
}

TEST(TrackerProgramCommandLineTest, AnUnreadableDesktopFileEndsWithItsErrorAndAFailure)
{
    TrackerHome home;
    auto file = home.root() / "broken.json";
    writeFile(file, "{\"applications\": [{\"name\": \"No pid\"}]}");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(TrackerProgram::main({ "MoviraHelper", "--desktop", file.string(), "--replay" }, out, err), 1);
    EXPECT_THAT(err.str(), HasSubstr("broken.json: applications[0]: missing \"pid\""));
    EXPECT_EQ(out.str(), "");

    std::ostringstream missingErr;
    EXPECT_EQ(TrackerProgram::main({ "MoviraHelper", "--desktop", (home.root() / "none.json").string() }, out, missingErr), 1);
    EXPECT_THAT(missingErr.str(), HasSubstr("none.json"));
    EXPECT_NE(TrackerProgram::main({ "MoviraHelper", "--replay" }, out, err), 0);
}

TEST(TrackerProgramCommandLineTest, HelpAndVersionPrintAndEndWhileAnythingUnknownIsAUsageError)
{
    TrackerHome home;
    struct Case {
        char const* name;
        std::vector<std::string> arguments;
        int status;
        char const* out;
        char const* err;
    };
    for (auto const& c : std::vector<Case> {
             { "help", { "MoviraHelper", "--help" }, 0, "Usage: MoviraHelper", "" },
             { "short help after other options", { "MoviraHelper", "--desktop", "day.json", "-h" }, 0, "Usage: MoviraHelper", "" },
             { "version", { "MoviraHelper", "--version" }, 0, "MoviraHelper 1.0\n", "" },
             { "unknown option", { "MoviraHelper", "--bogus" }, 2, "", "MoviraHelper: unknown option --bogus\n\nUsage: MoviraHelper" },
             { "stray argument", { "MoviraHelper", "day.json" }, 2, "", "MoviraHelper: unexpected argument day.json\n\nUsage:" },
             { "dump without identifier", { "MoviraHelper", "--dumpApplicationIcon" }, 2, "",
                 "MoviraHelper: --dumpApplicationIcon needs a bundle identifier" },
             { "an option's escaped bytes", { "MoviraHelper", "--b\x1B[2J" }, 2, "", "MoviraHelper: unknown option --b\\x1B[2J\n" },
         }) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(TrackerProgram::main(c.arguments, out, err), c.status);
        EXPECT_THAT(out.str(), ::testing::StartsWith(c.out));
        EXPECT_THAT(err.str(), ::testing::StartsWith(c.err));
        EXPECT_TRUE(out.str().empty() || err.str().empty());
        EXPECT_FALSE(fs::exists(home.root() / "data")) << "nothing was started";
    }
}

TEST(TrackerProgramCommandLineTest, TheUsageNamesTheOptionsTheFoldersAndHowToStop)
{
    TrackerHome home;
    auto usage = TrackerProgram::usage();
    for (std::string expected : { "--desktop FILE", "--replay", "MOVIRA_HOME", "Ctrl-C", "SIGTERM", "SIGHUP", "--version",
             "--dumpApplicationWindows" })
        EXPECT_THAT(usage, HasSubstr(expected));
    EXPECT_THAT(usage, HasSubstr("database  " + PotentiallyMutableDatabase::defaultPath().string() + "\n"));
}

// Every file under `folder` with its size and contents, to show that nothing was touched.
std::map<std::string, std::string> snapshot(fs::path const& folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto const& entry : fs::recursive_directory_iterator(folder, error)) {
        std::string contents = entry.is_directory() ? "(folder)" : "";
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        files[fs::relative(entry.path(), folder).string()] = contents;
    }
    return files;
}

TEST(TrackerProgramDataFolderTest, ASecondTrackerOnTheFolderEndsAtOnceTouchingNothing)
{
    TrackerHome home;
    OtherDataFolderHolder first(kit::Paths::dataFolder());
    auto before = snapshot(home.root());
    std::ostringstream out;
    std::ostringstream err;
    auto desktop = fs::path(MOVIRA_SOURCE_DIR) / "examples" / "desktops" / "workday.json";
    EXPECT_EQ(TrackerProgram::main({ "MoviraHelper", "--desktop", desktop.string(), "--replay" }, out, err), 1);
    EXPECT_EQ(err.str(), "MoviraHelper: Another Movira tracker (process " + std::to_string(first.pid()) + ") is already recording into "
            + kit::Paths::dataFolder().string() + "; this one stops so that nothing is recorded twice.\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(snapshot(home.root()), before);
    EXPECT_EQ(DataFolderLock::holder(kit::Paths::dataFolder()), first.pid()) << "the first keeps sole ownership";
}

TEST(TrackerProgramDataFolderTest, ADatabaseThatCannotBeOpenedIsToldAndEndsTheProgram)
{
    TrackerHome home;
    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder responder;
    responder.answer(kit::testing::AlertAnswer::button(0));
    // A folder in the database's place: refused as it is, never set aside or replaced.
    auto database = PotentiallyMutableDatabase::defaultPath();
    fs::create_directories(database / "inside");
    auto before = snapshot(home.root() / "data");
    std::ostringstream out;
    std::ostringstream err;
    auto desktop = fs::path(MOVIRA_SOURCE_DIR) / "examples" / "desktops" / "workday.json";
    EXPECT_EQ(TrackerProgram::main({ "MoviraHelper", "--desktop", desktop.string() }, out, err), 1);
    EXPECT_EQ(err.str(), "MoviraHelper: “" + database.string() + "” is not a file.\n");
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().messageText, "Movira cannot record your activities.");
    EXPECT_THAT(responder.last().informativeText, HasSubstr("is not a file."));
    auto after = snapshot(home.root() / "data");
    after.erase(DataFolderLock::kFileName);
    EXPECT_EQ(after, before);
    kit::Clock::setCurrent(nullptr);
}

// A signal of the system ends the program through the application's quit flow (which flushes
// what was recorded), never by the signal's default action.
TEST(TrackerProgramSignalTest, EachQuitSignalEndsTheApplicationsRun)
{
    TrackerProgram::routeQuitSignalsToQuitFlow();
    for (int signal : { SIGHUP, SIGTERM, SIGINT }) {
        SCOPED_TRACE(signal);
        kit::testing::UIEnvironment ui;
        auto application = kit::Application::shared();
        kit::MainQueue::async([signal] { ::kill(::getpid(), signal); });
        EXPECT_EQ(application->run(), 0);
        EXPECT_TRUE(application->hasTerminated());
    }
}

TEST(TrackerProgramTableTest, OneAlignedLinePerActivity)
{
    kit::Calendar::setDefaultTimeZoneForTesting("UTC");
    auto entry = [](double start, double length, std::string application, std::optional<std::string> title,
                     std::vector<std::string> components, std::optional<std::string> url, std::optional<std::string> path) {
        AppActivityWithStrings row;
        row.activity.start = kit::Date(1797843600.0 + start);
        row.activity.end = row.activity.start.addingTimeInterval(length);
        row.activity.windowTitle = std::move(title);
        row.activity.pathComponents = std::move(components);
        row.activity.url = std::move(url);
        row.activity.documentPath = std::move(path);
        row.application.title = std::move(application);
        return row;
    };
    auto table = TrackerProgram::activityTable({
        entry(1, 29, "Safari", "Sprint board · Acme", {}, "https://tracker.example.com", std::nullopt),
        entry(30, 95, "Slack", std::nullopt, { "Acme", "design" }, std::nullopt, std::nullopt),
        entry(125, 3600, "TextEdit", "Notes.txt", {}, std::nullopt, "file:///Notes.txt"),
    });
    kit::Calendar::setDefaultTimeZoneForTesting(std::nullopt);
    EXPECT_THAT(lines(table),
        ElementsAre("Start     Duration  Application  Window title         Document or URL",
            "09:00:01  29s       Safari       Sprint board · Acme  https://tracker.example.com",
            "09:00:30  1m 35s    Slack        Acme › design",
            "09:02:05  1h        TextEdit     Notes.txt            file:///Notes.txt"));
}

// The program's main job, in this process: the example desktop's timeline, replayed.
class TrackerProgramReplayTest : public ::testing::Test {
protected:
    TrackerProgramReplayTest()
    {
        kit::Calendar::setDefaultTimeZoneForTesting("UTC");
        auto loaded = kit::SimulatedDesktopFile::load(fs::path(MOVIRA_SOURCE_DIR) / "examples" / "desktops" / "workday.json");
        EXPECT_TRUE(loaded.ok());
        m_desktop.emplace(loaded.value());
        TrackerProgram::registerProgram();
        auto folder = m_home.root() / "Program";
        writeFile(folder / "MoviraHelper", "");
        kit::Bundle::setMainForTesting(kit::Bundle(folder,
            kit::Value::Dictionary { { kit::Bundle::kIdentifierKey, "info.quenfold.MoviraHelper" }, { kit::Bundle::kExecutableKey, "MoviraHelper" } }));
    }
    ~TrackerProgramReplayTest() override { kit::Calendar::setDefaultTimeZoneForTesting(std::nullopt); }

    kit::testing::ManualClock m_clock;
    TrackerHome m_home;
    kit::testing::UIEnvironment m_ui;
    std::optional<kit::testing::InstalledDesktop> m_desktop;
};

TEST_F(TrackerProgramReplayTest, ReplaysTheTimelineQuitsAndPrintsWhatWasRecorded)
{
    auto start = m_clock.now();
    std::ostringstream out;
    EXPECT_EQ(TrackerProgram::replay(**m_desktop, out, "workday.json"), 0);
    EXPECT_TRUE(kit::Application::shared()->hasTerminated());
    double timeline = (*m_desktop)->timelineDuration();
    EXPECT_EQ(m_clock.now().timeIntervalSince(start), timeline + TrackerProgram::kReplayTail) << "quit right after the tail";

    auto printed = lines(out.str());
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(printed.front(), "Activities recorded on workday.json (2026-12-21, 5m 30s):");
    EXPECT_THAT(printed[1], ::testing::StartsWith("Start     Duration  Application"));

    // Everything up to the quit was flushed before the program ended.
    auto db = PotentiallyMutableDatabase::open(PotentiallyMutableDatabase::defaultPath());
    ASSERT_TRUE(db.ok());
    auto recorded = AppActivityWithStrings::fetchInRange(*db.value(), start, m_clock.now().addingTimeInterval(1));
    ASSERT_TRUE(recorded.ok());
    auto const& activities = recorded.value();
    ASSERT_EQ(printed.size(), activities.size() + 3);
    EXPECT_EQ(printed.back(), std::to_string(activities.size()) + " activities; database: " + PotentiallyMutableDatabase::defaultPath().string());
    std::vector<std::string> applications;
    for (auto const& entry : activities)
        applications.push_back(entry.application.title.value_or("?"));
    EXPECT_THAT(applications, ElementsAre("Safari", "Safari", "Slack", "Slack", "TextEdit", "zoom.us", "TextEdit", "Safari"));
    ASSERT_FALSE(activities.empty());
    EXPECT_EQ(activities.back().activity.end, m_clock.now()) << "the last activity ends at the quit";
    for (std::size_t i = 1; i < activities.size(); ++i)
        EXPECT_EQ(activities[i].activity.start, activities[i - 1].activity.end) << "activities follow each other without holes";
    EXPECT_THAT(printed[2 + 4], HasSubstr("file:///Users/anna/Documents/Meeting%20notes.txt"));
    EXPECT_THAT(printed[2 + 2], HasSubstr("Acme › design (Channel)"));
}

}
