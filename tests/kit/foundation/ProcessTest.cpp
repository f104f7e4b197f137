#include "kit/foundation/Process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "kit/testing/TemporaryHome.h"

using kit::Process;
using kit::runAndCapture;

namespace {

std::shared_ptr<Process> launched(Process::Configuration configuration)
{
    auto process = Process::launch(std::move(configuration));
    EXPECT_TRUE(process.ok()) << (process.ok() ? "" : process.error().message);
    return process.ok() ? process.value() : nullptr;
}

}

TEST(ProcessTest, ExitStatusOfTrueAndFalse)
{
    struct Case {
        char const* executable;
        std::vector<std::string> arguments;
        int status;
    };
    Case const cases[] = {
        { "/bin/true", {}, 0 },
        { "/bin/false", {}, 1 },
        { "/bin/sh", { "-c", "exit 42" }, 42 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.executable);
        auto process = launched({ .executable = c.executable, .arguments = c.arguments });
        ASSERT_TRUE(process);
        EXPECT_GT(process->processIdentifier(), 0);
        process->waitUntilExit();
        EXPECT_FALSE(process->isRunning());
        EXPECT_EQ(process->terminationStatus(), c.status);
        EXPECT_EQ(process->terminationReason(), Process::TerminationReason::Exit);
    }
}

TEST(ProcessTest, ArgumentsReachTheProgramAsTheyAre)
{
    auto output = runAndCapture("/bin/echo", { "hello", "wörld", "$HOME", "; rm -rf /", "a b", "`id`" });
    ASSERT_TRUE(output.ok());
    EXPECT_TRUE(output->succeeded());
    EXPECT_EQ(output->standardOutput, "hello wörld $HOME ; rm -rf / a b `id`\n");
    EXPECT_EQ(output->standardError, "");
}

TEST(ProcessTest, OutputAndErrorAreCapturedApart)
{
    auto output = runAndCapture("/bin/sh", { "-c", "echo out; echo err >&2; echo more; exit 3" });
    ASSERT_TRUE(output.ok());
    EXPECT_FALSE(output->succeeded());
    EXPECT_EQ(output->status, 3);
    EXPECT_EQ(output->standardOutput, "out\nmore\n");
    EXPECT_EQ(output->standardError, "err\n");
}

TEST(ProcessTest, LargeOutputDoesNotBlockTheChild)
{
    auto output = runAndCapture("/usr/bin/head", { "-c", "3000000", "/dev/zero" });
    ASSERT_TRUE(output.ok());
    EXPECT_TRUE(output->succeeded());
    EXPECT_EQ(output->standardOutput.size(), 3000000u);
}

TEST(ProcessTest, LaunchFailuresAreErrors)
{
    kit::testing::TemporaryHome home;
    std::string folder = home.root().string();
    auto notExecutable = std::filesystem::path(folder) / "script";
    std::ofstream(notExecutable) << "#!/bin/sh\necho hi\n";

    struct Case {
        char const* name;
        Process::Configuration configuration;
        int code;
    };
    Case const cases[] = {
        { "missing executable", { .executable = "/no/such/program" }, ENOENT },
        { "empty path", { .executable = "" }, ENOENT },
        { "a folder", { .executable = folder }, EISDIR },
        { "not executable", { .executable = notExecutable }, EACCES },
        { "missing working folder", { .executable = "/bin/true", .currentDirectory = "/no/such/folder" }, ENOTDIR },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto process = Process::launch(c.configuration);
        ASSERT_FALSE(process.ok());
        EXPECT_EQ(process.error().code, c.code);
        EXPECT_NE(process.error().message.find("Cannot launch"), std::string::npos) << process.error().message;
    }
    auto viaHelper = runAndCapture("/no/such/program", {});
    ASSERT_FALSE(viaHelper.ok());
    EXPECT_NE(viaHelper.error().message.find("/no/such/program"), std::string::npos);
}

TEST(ProcessTest, EnvironmentAndWorkingFolder)
{
    auto env = launched({ .executable = "/usr/bin/env",
        .environment = std::map<std::string, std::string> { { "MOVIRA_HOME", "/tmp/home" }, { "LANG", "de_DE.UTF-8" } },
        .standardOutput = Process::Stream::Capture });
    ASSERT_TRUE(env);
    env->waitUntilExit();
    EXPECT_EQ(env->standardOutput(), "LANG=de_DE.UTF-8\nMOVIRA_HOME=/tmp/home\n");

    auto folder = std::filesystem::canonical(std::filesystem::temp_directory_path());
    auto pwd = launched({ .executable = "/bin/pwd", .currentDirectory = folder, .standardOutput = Process::Stream::Capture });
    ASSERT_TRUE(pwd);
    pwd->waitUntilExit();
    EXPECT_EQ(pwd->standardOutput(), folder.string() + "\n");

    ASSERT_EQ(setenv("KIT_PROCESS_TEST", "inherited", 1), 0);
    auto inherited = runAndCapture("/bin/sh", { "-c", "echo $KIT_PROCESS_TEST" });
    ASSERT_TRUE(inherited.ok());
    EXPECT_EQ(inherited->standardOutput, "inherited\n");
    unsetenv("KIT_PROCESS_TEST");
}

TEST(ProcessTest, DiscardedOutputIsNotKept)
{
    auto process = launched({ .executable = "/bin/echo",
        .arguments = { "gone" },
        .standardOutput = Process::Stream::Discard,
        .standardError = Process::Stream::Discard });
    ASSERT_TRUE(process);
    process->waitUntilExit();
    EXPECT_EQ(process->terminationStatus(), 0);
    EXPECT_EQ(process->standardOutput(), "");
}

TEST(ProcessTest, TerminatedBySignal)
{
    auto sleeper = launched({ .executable = "/bin/sleep", .arguments = { "30" } });
    ASSERT_TRUE(sleeper);
    EXPECT_TRUE(sleeper->isRunning());
    EXPECT_FALSE(sleeper->terminationStatus());
    EXPECT_TRUE(sleeper->terminate());
    sleeper->waitUntilExit();
    EXPECT_EQ(sleeper->terminationReason(), Process::TerminationReason::UncaughtSignal);
    EXPECT_EQ(sleeper->terminationStatus(), SIGTERM);
    EXPECT_FALSE(sleeper->terminate());

    auto output = runAndCapture("/bin/sh", { "-c", "echo before; kill -KILL $$" });
    ASSERT_TRUE(output.ok());
    EXPECT_FALSE(output->succeeded());
    EXPECT_EQ(output->reason, Process::TerminationReason::UncaughtSignal);
    EXPECT_EQ(output->status, SIGKILL);
    EXPECT_EQ(output->standardOutput, "before\n");
}

TEST(ProcessTest, AGrandchildHoldingTheOutputDoesNotKeepTheWaitOpen)
{
    auto output = runAndCapture("/bin/sh", { "-c", "/bin/sleep 3 & echo started" });
    ASSERT_TRUE(output.ok());
    EXPECT_TRUE(output->succeeded());
    EXPECT_EQ(output->standardOutput, "started\n");
}
