#include "MoviraHelper/app/TrackerProgram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "TrackerTestSupport.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "kit/desktop/SimulatedDesktopFile.h"
#include "kit/foundation/Calendar.h"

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
