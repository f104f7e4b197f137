#include "Movira/app/MainProgram.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/Movira/app/MainProgramTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace main_program_testing;

TEST(MainProgramCommandLineTest, OptionsURLsAndFiles)
{
    struct Case {
        char const* name;
        std::vector<std::string> arguments;
        MainProgram::Request request;
        std::optional<fs::path> desktop;
        bool replay;
        std::vector<std::string> urls;
        std::vector<std::string> files;
    };
    Case const cases[] = {
        { "nothing", {}, MainProgram::Request::Run, std::nullopt, false, {}, {} },
        { "a replay", { "--desktop", "day.json", "--replay" }, MainProgram::Request::Run, fs::path("day.json"), true, {}, {} },
        { "a link and a backup", { "movira2://showOnboarding", "/home/anna/old.movirasbackup", "x:y" }, MainProgram::Request::Run,
            std::nullopt, false, { "movira2://showOnboarding", "x:y" }, { "/home/anna/old.movirasbackup" } },
        { "help wins", { "--desktop", "day.json", "-h", "--bogus" }, MainProgram::Request::Help, fs::path("day.json"), false, {}, {} },
        { "version", { "--version" }, MainProgram::Request::Version, std::nullopt, false, {}, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments { "Movira" };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        auto parsed = MainProgram::parseCommandLine(arguments);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        EXPECT_EQ(parsed.value().request, c.request);
        EXPECT_EQ(parsed.value().desktopFile, c.desktop);
        EXPECT_EQ(parsed.value().replay, c.replay);
        EXPECT_EQ(parsed.value().urls, c.urls);
        EXPECT_EQ(parsed.value().files, c.files);
    }
}

TEST(MainProgramCommandLineTest, MisuseIsAnError)
{
    struct Case {
        std::vector<std::string> arguments;
        char const* message;
    };
    Case const cases[] = {
        { { "--desktop" }, "--desktop needs the path of a desktop file" },
        { { "--replay" }, "--replay needs --desktop FILE" },
        { { "--fast" }, "unknown option --fast" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments { "Movira" };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        auto parsed = MainProgram::parseCommandLine(arguments);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().message, c.message);
    }
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome run(char const* program, fs::path const& home, std::vector<std::string> const& arguments, bool setHome = true)
{
    auto outFile = home / "run.out";
    auto errFile = home / "run.err";
    pid_t pid = ::fork();
    if (pid == 0) {
        if (setHome)
            ::setenv("MOVIRA_HOME", home.c_str(), 1);
        else
            ::unsetenv("MOVIRA_HOME");
        ::setenv("TMPDIR", home.c_str(), 1);
        std::freopen(outFile.c_str(), "w", stdout);
        std::freopen(errFile.c_str(), "w", stderr);
        std::vector<char*> argv { const_cast<char*>(program) };
        for (auto const& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(program, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    auto read = [](fs::path const& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    Outcome outcome { WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read(outFile), read(errFile) };
    fs::remove(outFile);
    fs::remove(errFile);
    return outcome;
}

// A short day: Safari in front, then TextEdit.
constexpr auto kSmallDesktop = R"({
  "frontmost": "com.apple.Safari",
  "applications": [
    {"pid": 410, "bundleIdentifier": "com.apple.Safari", "name": "Safari",
     "accessibility": {"AXFocusedWindow": {"ref": "safari-window"}, "AXMainWindow": {"ref": "safari-window"},
       "AXChildren": [{"id": "safari-window", "AXRole": "AXWindow", "AXTitle": "Sprint board",
                       "AXPosition": {"x": 0, "y": 38}, "AXSize": {"w": 1200, "h": 800}}]}},
    {"pid": 420, "bundleIdentifier": "com.apple.TextEdit", "name": "TextEdit",
     "accessibility": {"AXFocusedWindow": {"ref": "notes"}, "AXMainWindow": {"ref": "notes"},
       "AXChildren": [{"id": "notes", "AXRole": "AXWindow", "AXTitle": "Notes.txt",
                       "AXPosition": {"x": 100, "y": 100}, "AXSize": {"w": 600, "h": 400}}]}}
  ],
  "timeline": [
    {"at": 60, "frontmost": "com.apple.TextEdit"},
    {"at": 120, "frontmost": "com.apple.Safari"}
  ]
})";

class MainProgramEndToEndTest : public ::testing::Test {
protected:
    MainProgramEndToEndTest()
    {
        std::string pattern = (fs::temp_directory_path() / "movira-main-e2e-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
        std::ofstream(m_desktop) << kSmallDesktop;
    }
    ~MainProgramEndToEndTest() override
    {
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    fs::path m_home;
    fs::path m_desktop = m_home / "small.json";
};

TEST_F(MainProgramEndToEndTest, TheSummaryShowsTheDayTheTrackerRecorded)
{
    auto tracker = run(MOVIRA_HELPER_PROGRAM, m_home, { "--desktop", m_desktop.string(), "--replay" });
    ASSERT_EQ(tracker.status, 0) << tracker.err;
    auto main = run(MOVIRA_MAIN_PROGRAM, m_home, { "--desktop", m_desktop.string(), "--replay" });
    ASSERT_EQ(main.status, 0) << main.err;

    auto database = (m_home / "data" / "Movira.sqlite").string();
    EXPECT_EQ(main.out,
        "Movira 2.1 on small.json\n"
        "First screen: onboarding; then the main window\n"
        "Tracker: not started: no application with the bundle identifier info.quenfold.MoviraHelper is installed\n"
        "Main window set-up: completed\n"
        "Layouts: Activities (current), Stats, Reports, Teams\n"
        "Range: today, 2026-12-21 00:00 to 2026-12-21 23:59\n"
        "Activities (3):\n"
        "Start     Duration  Application  Window title  Document or URL\n"
        "09:00:01  59s       Safari       Sprint board\n"
        "09:01:00  1m        TextEdit     Notes.txt\n"
        "09:02:00  30s       Safari       Sprint board\n"
        "Projects (6):\n"
        "Project               Time\n"
        "Sample Client         0s\n"
        "  Website Redesign    0s\n"
        "  Marketing Campaign  0s\n"
        "Internal              0s\n"
        "  Meetings            0s\n"
        "  Administration      0s\n"
        "Unassigned            2m 29s\n"
        "Database: "
            + database + "\n");
}

TEST_F(MainProgramEndToEndTest, ADesktopRunWithoutAHomeUsesAFreshDataFolder)
{
    auto main = run(MOVIRA_MAIN_PROGRAM, m_home, { "--desktop", m_desktop.string(), "--replay" }, false);
    ASSERT_EQ(main.status, 0) << main.err;
    auto at = main.out.find("Database: ");
    ASSERT_NE(at, std::string::npos);
    auto path = fs::path(main.out.substr(at + 10, main.out.find('\n', at) - at - 10));
    // Under the temporary folder (the run's TMPDIR here), in a folder of its own.
    EXPECT_EQ(path.parent_path().parent_path().parent_path(), m_home);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(MainProgramEndToEndTest, MisuseAndBadFilesEndWithAStatusAndAMessage)
{
    struct Case {
        std::vector<std::string> arguments;
        int status;
        char const* message;
    };
    Case const cases[] = {
        { { "--replay" }, 2, "Movira: --replay needs --desktop FILE" },
        { { "--desktop", "/no/such/desktop.json" }, 1, "Movira: " },
        { { "--version" }, 0, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.message);
        auto outcome = run(MOVIRA_MAIN_PROGRAM, m_home, c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err.rfind(c.message, 0), 0u) << outcome.err;
    }
    EXPECT_EQ(run(MOVIRA_MAIN_PROGRAM, m_home, { "--version" }).out, "Movira 2.1\n");
}

}
