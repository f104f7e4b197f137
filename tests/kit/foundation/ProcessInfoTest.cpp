#include "kit/foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "kit/foundation/Clock.h"
#include "kit/foundation/SteppedClock.h"

using kit::OperatingSystemVersion;
using kit::ProcessInfo;

namespace {

class ProcessInfoTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ProcessInfo::resetForTesting();
        kit::Clock::setCurrent(nullptr);
    }
};

}

TEST_F(ProcessInfoTest, ArgumentsAndNameComeFromMain)
{
    char const* argv[] = { "/opt/movira/bin/MoviraHelper", "--dumpApplicationWindows", "com.apple.Safari", nullptr };
    ProcessInfo::setArguments(3, argv);
    EXPECT_EQ(ProcessInfo::arguments(),
        (std::vector<std::string> { "/opt/movira/bin/MoviraHelper", "--dumpApplicationWindows", "com.apple.Safari" }));
    EXPECT_EQ(ProcessInfo::processName(), "MoviraHelper");

    ProcessInfo::setArguments({});
    EXPECT_EQ(ProcessInfo::processName(), std::filesystem::read_symlink("/proc/self/exe").filename().string());
}

TEST_F(ProcessInfoTest, EnvironmentIsReadLiveUnlessFixed)
{
    ASSERT_EQ(setenv("KIT_PROCESS_INFO_TEST", "one", 1), 0);
    EXPECT_EQ(ProcessInfo::environmentValue("KIT_PROCESS_INFO_TEST"), "one");
    EXPECT_EQ(ProcessInfo::environment()["KIT_PROCESS_INFO_TEST"], "one");
    ASSERT_EQ(setenv("KIT_PROCESS_INFO_TEST", "two=2", 1), 0);
    EXPECT_EQ(ProcessInfo::environment()["KIT_PROCESS_INFO_TEST"], "two=2");

    ProcessInfo::setEnvironmentForTesting(std::map<std::string, std::string> { { "HOME", "/home/test" } });
    EXPECT_EQ(ProcessInfo::environmentValue("HOME"), "/home/test");
    EXPECT_FALSE(ProcessInfo::environmentValue("KIT_PROCESS_INFO_TEST"));
    EXPECT_EQ(ProcessInfo::environment().size(), 1u);

    ProcessInfo::setEnvironmentForTesting(std::nullopt);
    EXPECT_EQ(ProcessInfo::environmentValue("KIT_PROCESS_INFO_TEST"), "two=2");
    unsetenv("KIT_PROCESS_INFO_TEST");
    EXPECT_FALSE(ProcessInfo::environmentValue("KIT_PROCESS_INFO_TEST"));
}

TEST_F(ProcessInfoTest, SystemVersionFromTheKernelOrATest)
{
    struct Case {
        char const* release;
        OperatingSystemVersion expected;
    };
    Case const cases[] = {
        { "6.1.0-18-amd64", { 6, 1, 0 } },
        { "5.15.153.1-microsoft-standard-WSL2", { 5, 15, 153 } },
        { "6.8", { 6, 8, 0 } },
        { "4", { 4, 0, 0 } },
        { "", { 0, 0, 0 } },
        { "x.y", { 0, 0, 0 } },
        { "99999999999999.1", { 2147483647, 1, 0 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.release);
        EXPECT_EQ(ProcessInfo::versionFromKernelRelease(c.release), c.expected);
    }

    EXPECT_GT(ProcessInfo::operatingSystemVersion().majorVersion, 0);
    ProcessInfo::setOperatingSystemVersionForTesting(OperatingSystemVersion { 11, 2, 3 });
    EXPECT_EQ(ProcessInfo::operatingSystemVersionString(), "Version 11.2.3");
    EXPECT_TRUE(ProcessInfo::isOperatingSystemAtLeast({ 11, 0, 0 }));
    EXPECT_TRUE(ProcessInfo::isOperatingSystemAtLeast({ 11, 2, 3 }));
    EXPECT_FALSE(ProcessInfo::isOperatingSystemAtLeast({ 11, 2, 4 }));
    EXPECT_FALSE(ProcessInfo::isOperatingSystemAtLeast({ 12, 0, 0 }));
    EXPECT_TRUE(ProcessInfo::isOperatingSystemAtLeast({ 10, 15, 7 }));
}

TEST_F(ProcessInfoTest, MachineFacts)
{
    EXPECT_EQ(ProcessInfo::processIdentifier(), static_cast<int>(getpid()));
    EXPECT_FALSE(ProcessInfo::hostName().empty());
    EXPECT_GT(ProcessInfo::physicalMemory(), 16u * 1024 * 1024);
    EXPECT_GE(ProcessInfo::processorCount(), ProcessInfo::activeProcessorCount());
    EXPECT_GE(ProcessInfo::activeProcessorCount(), 1);

    kit::SteppedClock clock(kit::Date(0), 4321.5);
    kit::Clock::setCurrent(&clock);
    EXPECT_EQ(ProcessInfo::systemUptime(), 4321.5);
    clock.advanceBy(10);
    EXPECT_EQ(ProcessInfo::systemUptime(), 4331.5);
}
