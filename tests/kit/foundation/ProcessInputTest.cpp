#include "kit/foundation/Process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kit::Process;

Process::Configuration catWithInput(std::string input)
{
    Process::Configuration configuration;
    configuration.executable = "/bin/cat";
    configuration.standardOutput = Process::Stream::Capture;
    configuration.standardInput = std::move(input);
    return configuration;
}

TEST(ProcessInputTest, TheChildReadsTheGivenBytesOnItsInput)
{
    // More than a pipe holds, with the bytes a command line could not carry.
    std::string input(300'000, 'x');
    input += std::string("\0; rm -rf / \n", 13);
    auto launched = Process::launch(catWithInput(input));
    ASSERT_TRUE(launched) << launched.error().message;
    auto& child = *launched.value();
    child.waitUntilExit();
    EXPECT_EQ(child.terminationStatus(), 0);
    EXPECT_EQ(child.standardOutput(), input);
}

TEST(ProcessInputTest, AChildThatNeverReadsIsEndedAfterTheWait)
{
    Process::Configuration configuration;
    configuration.executable = "/bin/sleep";
    configuration.arguments = { "30" };
    configuration.standardInput = std::string(200'000, 'y');
    auto launched = Process::launch(configuration);
    ASSERT_TRUE(launched);
    auto& child = *launched.value();
    EXPECT_FALSE(child.waitUntilExit(0.05));
    EXPECT_TRUE(child.kill());
    EXPECT_TRUE(child.waitUntilExit(10));
    EXPECT_EQ(child.terminationReason(), Process::TerminationReason::UncaughtSignal);
    EXPECT_FALSE(child.kill()) << "it has already ended";
}

}
