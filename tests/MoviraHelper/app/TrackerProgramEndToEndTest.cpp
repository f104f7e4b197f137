// The tracker program run as a user runs it, on hostile files and misuse: each ends with a
// status and a message, never with a signal.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/desktop/SimulatedDesktopFile.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // The exit status, or 128 + the signal that ended the program.
    int status = -1;
    bool signalled = false;
    std::string out;
    std::string err;
};

// Runs the program with `home` as MOVIRA_HOME; what it writes goes to files, read afterwards.
Outcome runTracker(fs::path const& home, std::vector<std::string> const& arguments)
{
    auto outFile = home / "run.out";
    auto errFile = home / "run.err";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("MOVIRA_HOME", home.c_str(), 1);
        std::freopen(outFile.c_str(), "w", stdout);
        std::freopen(errFile.c_str(), "w", stderr);
        std::vector<char*> argv { const_cast<char*>(MOVIRA_HELPER_PROGRAM) };
        for (auto const& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(MOVIRA_HELPER_PROGRAM, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome outcome;
    outcome.signalled = WIFSIGNALED(status);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto read = [](fs::path const& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    outcome.out = read(outFile);
    outcome.err = read(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return outcome;
}

class TrackerProgramEndToEndTest : public ::testing::Test {
protected:
    TrackerProgramEndToEndTest()
    {
        std::string pattern = (fs::temp_directory_path() / "movira-e2e-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
    }
    ~TrackerProgramEndToEndTest() override
    {
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    fs::path write(std::string const& name, std::string const& contents)
    {
        auto path = m_home / "files" / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    fs::path m_home;
    fs::path const m_workday = fs::path(MOVIRA_SOURCE_DIR) / "examples" / "desktops" / "workday.json";
};

TEST_F(TrackerProgramEndToEndTest, HostileDesktopFilesEndWithOneLineNamingTheFile)
{
    std::string deepTree = R"({"applications": [{"pid": 5, "accessibility": )";
    for (int i = 0; i < 50000; ++i)
        deepTree += R"({"AXRole": "AXGroup", "AXChildren": [)";
    std::string random;
    for (unsigned i = 0; i < 65536; ++i)
        random += static_cast<char>((i * 2654435761u) >> 24);
    auto fifo = m_home / "files" / "fifo.json";
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto large = write("large.json", "{}");
    fs::resize_file(large, kit::SimulatedDesktopFile::kMaxFileSize + 1);

    std::vector<fs::path> const files {
        write("deep-tree.json", deepTree),
        write("deep-value.json", R"({"applications": [{"pid": 5, "accessibility": {"AXValue": )" + std::string(50000, '[')),
        write("deep-objects.json", [] {
            std::string text;
            for (int i = 0; i < 50000; ++i)
                text += R"({"a": )";
            return text;
        }()),
        "/dev/zero",
        m_home / "files",
        fifo,
        large,
        write("random.json", random),
        write("huge-number.json", R"({"userIdleSeconds": 1e999})"),
    };
    for (auto const& file : files) {
        SCOPED_TRACE(file.string());
        auto outcome = runTracker(m_home, { "--desktop", file.string(), "--replay" });
        EXPECT_FALSE(outcome.signalled) << outcome.err;
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_EQ(outcome.err.rfind("MoviraHelper: " + file.string() + ": ", 0), 0u) << outcome.err;
        ASSERT_FALSE(outcome.err.empty());
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

TEST_F(TrackerProgramEndToEndTest, ADeeplyNestedSettingsFileIsSetAsideAndTheNextStartIsClean)
{
    auto settings = m_home / "settings" / "info.quenfold.MoviraHelper.json";
    fs::create_directories(settings.parent_path());
    std::string const nested = "{\"a\": " + std::string(20000, '[') + std::string(20000, ']') + "}";
    std::ofstream(settings, std::ios::binary) << nested;

    auto first = runTracker(m_home, { "--desktop", m_workday.string(), "--replay" });
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("nested more than 512 levels deep"), std::string::npos) << first.err;
    std::vector<fs::path> aside;
    for (auto const& entry : fs::directory_iterator(settings.parent_path())) {
        if (entry.path().filename().string().starts_with(settings.filename().string() + ".damaged-"))
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside.front(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), nested);

    auto second = runTracker(m_home, { "--desktop", m_workday.string(), "--replay" });
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err.find("cannot be read"), std::string::npos) << second.err;
    EXPECT_NE(second.out.find("activities; database:"), std::string::npos) << second.out;
}

TEST_F(TrackerProgramEndToEndTest, HelpVersionAndUnknownOptions)
{
    auto help = runTracker(m_home, { "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: MoviraHelper", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");

    auto version = runTracker(m_home, { "--version" });
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "MoviraHelper 1.0\n");

    auto bogus = runTracker(m_home, { "--bogus" });
    EXPECT_EQ(bogus.status, 2);
    EXPECT_EQ(bogus.out, "");
    EXPECT_EQ(bogus.err.rfind("MoviraHelper: unknown option --bogus\n\nUsage: MoviraHelper", 0), 0u) << bogus.err;
    EXPECT_FALSE(fs::exists(m_home / "data")) << "no tracker was started";
}

}
