#include "MoviraHelper/calls/PowerManagementAssertions.h"

#include <gtest/gtest.h>

#include <fstream>

#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/calls/CallsTestSupport.h"

namespace {

using Assertions = PowerManagementAssertions;

class PowerManagementAssertionsTest : public calls_testing::CallsTest {
protected:
    static kit::Value::Dictionary entry(std::vector<std::string> resources, kit::Value::Dictionary overrides = {})
    {
        kit::Value::Dictionary made {
            { kit::kAssertionTypeKey, kit::kAssertionTypePreventUserIdleSystemSleep },
            { kit::kAssertionLevelKey, kit::kAssertionLevelOn },
            { kit::kAssertionResourcesUsedKey, kit::Value::Array(resources.begin(), resources.end()) },
        };
        for (auto& [key, value] : overrides) {
            if (value.isNone())
                made.erase(key);
            else
                made[key] = value;
        }
        return made;
    }

    Assertions snapshot(kit::AssertionsByProcess byProcess) const { return Assertions(std::move(byProcess), m_clock.now()); }

    static std::vector<std::int32_t> meetingPIDs(Assertions const& snapshot)
    {
        std::vector<std::int32_t> pids;
        for (auto const& app : snapshot.appsWithMeetingRelatedPMAssertions())
            pids.push_back(app.pid);
        return pids;
    }

    static std::vector<std::int32_t> assertionPIDs(Assertions const& snapshot)
    {
        std::vector<std::int32_t> pids;
        for (auto const& assertion : snapshot.assertions())
            pids.push_back(assertion.pid);
        return pids;
    }

    static void writeBundle(std::filesystem::path const& folder, std::string const& identifier, std::string const& name)
    {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Info.json") << R"({"CFBundleIdentifier":")" << identifier << R"(","CFBundleName":")" << name
                                            << "\"}";
    }
};

TEST_F(PowerManagementAssertionsTest, MeetingRelatedProcessesHoldAudioInputWithOutputOrAnotherResource)
{
    struct Case {
        char const* name;
        std::vector<std::vector<std::string>> resources; // one assertion each
        bool meetingRelated;
        bool separately;
    };
    Case const cases[] = {
        { "input and output in one", { { "audio-in", "audio-out" } }, true, false },
        { "input and output apart", { { "audio-in" }, { "audio-out" } }, true, true },
        { "built-in devices apart", { { "BuiltInMicrophoneDevice" }, { "BuiltInSpeakerDevice" } }, true, true },
        { "built-in devices in one", { { "BuiltInMicrophoneDevice", "BuiltInSpeakerDevice" } }, true, false },
        { "input and a camera", { { "audio-in" }, { "camera" } }, true, true },
        { "joint and separate", { { "audio-in", "audio-out" }, { "audio-in" } }, true, true },
        { "input only", { { "audio-in" } }, false, false },
        { "output only", { { "audio-out" } }, false, false },
        { "no resources", { {} }, false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Value::Array list;
        for (auto const& resources : c.resources)
            list.push_back(entry(resources));
        auto result = snapshot({ { 100, list } });
        EXPECT_EQ(result.assertions().size(), c.resources.size());
        ASSERT_EQ(result.appsWithMeetingRelatedPMAssertions().size(), c.meetingRelated ? 1u : 0u);
        if (c.meetingRelated) {
            EXPECT_EQ(result.appsWithMeetingRelatedPMAssertions()[0].audioInAndOutAssertionsHaveBeenRecordedSeparately, c.separately);
        }
    }
}

TEST_F(PowerManagementAssertionsTest, OnlyAssertionsThatAreOnAndKeepTheUserAwakeCount)
{
    struct Case {
        char const* name;
        kit::Value::Dictionary overrides;
        bool kept;
    };
    Case const cases[] = {
        { "system sleep", {}, true },
        { "display sleep", { { kit::kAssertionTypeKey, kit::kAssertionTypePreventUserIdleDisplaySleep } }, true },
        { "other type", { { kit::kAssertionTypeKey, kit::kAssertionTypePreventSystemSleep } }, false },
        { "type missing", { { kit::kAssertionTypeKey, kit::Value() } }, false },
        { "type not text", { { kit::kAssertionTypeKey, 3 } }, false },
        { "level off", { { kit::kAssertionLevelKey, 0 } }, false },
        { "level as text", { { kit::kAssertionLevelKey, "255" } }, false },
        { "level missing", { { kit::kAssertionLevelKey, kit::Value() } }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The process holds a second, always valid assertion: the first decides whether it counts.
        auto result = snapshot({ { 100, { entry({ "audio-in" }, c.overrides), entry({ "audio-out" }) } } });
        EXPECT_EQ(result.assertions().size(), c.kept ? 2u : 1u);
        EXPECT_EQ(meetingPIDs(result).size(), c.kept ? 1u : 0u);
    }
}

TEST_F(PowerManagementAssertionsTest, AnAssertionOnBehalfOfAnotherProcessCountsForThatProcess)
{
    auto result = snapshot({ { 100,
        { entry({ "audio-in" }, { { kit::kAssertionOnBehalfOfPIDKey, 812 } }),
            entry({ "audio-out" }, { { kit::kAssertionOnBehalfOfPIDKey, 812 } }),
            entry({ "audio-out" }, { { kit::kAssertionOnBehalfOfPIDKey, "813" } }) } } });
    EXPECT_EQ(assertionPIDs(result), (std::vector<std::int32_t> { 812, 812, 100 }));
    EXPECT_EQ(meetingPIDs(result), (std::vector<std::int32_t> { 812 }));
}

TEST_F(PowerManagementAssertionsTest, AssertionsAtLeastTheMaximumAgeOldAreDropped)
{
    auto now = m_clock.now();
    auto result = snapshot({ { 100,
        { entry({ "audio-in" }, { { kit::kAssertionStartWhenKey, now.addingTimeInterval(-14400) } }),
            entry({ "audio-out" }, { { kit::kAssertionStartWhenKey, now.addingTimeInterval(-14399) } }),
            entry({ "camera" }, { { kit::kAssertionStartWhenKey, kit::Value() } }),
            entry({ "screen" }, { { kit::kAssertionStartWhenKey, "yesterday" } }) } } });
    ASSERT_EQ(result.assertions().size(), 3u);
    EXPECT_EQ(result.assertions()[0].startedAt, now.addingTimeInterval(-14399));
    EXPECT_EQ(result.assertions()[1].startedAt, std::nullopt);
    // The dropped input assertion counts for nothing.
    EXPECT_TRUE(result.appsWithMeetingRelatedPMAssertions().empty());

    preferences().setInt(60, RunningCallDetectorSettings::kMaximumPMAssertionAgeKey);
    EXPECT_EQ(snapshot({ { 100, { entry({ "audio-in" }, { { kit::kAssertionStartWhenKey, now.addingTimeInterval(-59) } }) } } })
                  .assertions()
                  .size(),
        1u);
    EXPECT_EQ(snapshot({ { 100, { entry({ "audio-in" }, { { kit::kAssertionStartWhenKey, now.addingTimeInterval(-60) } }) } } })
                  .assertions()
                  .size(),
        0u);
}

TEST_F(PowerManagementAssertionsTest, FieldsOfOddTypesAreAbsent)
{
    auto result = snapshot({ { 100,
        { entry({}, { { kit::kAssertionProcessNameKey, 5 }, { kit::kAssertionResourcesUsedKey, kit::Value::Array { "audio-in", 4 } } }),
            entry({}, { { kit::kAssertionProcessNameKey, "zoom.us" }, { kit::kAssertionResourcesUsedKey, kit::Value() } }) } } });
    ASSERT_EQ(result.assertions().size(), 2u);
    EXPECT_EQ(result.assertions()[0].processName, std::nullopt);
    EXPECT_EQ(result.assertions()[0].resourcesUsed, std::nullopt);
    EXPECT_EQ(result.assertions()[0].type, kit::kAssertionTypePreventUserIdleSystemSleep);
    EXPECT_EQ(result.assertions()[1].processName, "zoom.us");
    EXPECT_EQ(result.assertions()[1].resourcesUsed, std::nullopt);
}

TEST_F(PowerManagementAssertionsTest, AMalformedDictionaryOrAFailedQueryGivesNothing)
{
    EXPECT_TRUE(snapshot({ { 100, { entry({ "audio-in" }), entry({ "audio-out" }), "not a dictionary" } } }).assertions().empty());
    m_desktop->setPowerAssertionsFailure(kit::kPowerAssertionsErrorStatus);
    preferences().setBool(true, Assertions::kDumpRecordedAssertionsKey);
    testing::internal::CaptureStdout();
    Assertions result;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(result.assertions().empty());
    EXPECT_TRUE(result.appsWithMeetingRelatedPMAssertions().empty());
}

TEST_F(PowerManagementAssertionsTest, DumpPrintsTheDictionaryAndTheResultWhenSwitchedOn)
{
    auto zoom = app(100, "us.zoom.xos", "zoom.us");
    calls_testing::CallsTest::holdSeparateAudioAssertions(*zoom);

    testing::internal::CaptureStdout();
    Assertions quiet;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Read once: switching it on now changes nothing until the next start.
    preferences().setBool(true, Assertions::kDumpRecordedAssertionsKey);
    testing::internal::CaptureStdout();
    Assertions stillQuiet;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    kit::resetOnceValuesForTesting();
    testing::internal::CaptureStdout();
    Assertions dumped;
    auto output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output.rfind("PowerManagementAssertions.pmAssertionsDictionary: ", 0), 0u) << output;
    auto secondLine = output.find("\nPowerManagementAssertions.result: ");
    ASSERT_NE(secondLine, std::string::npos) << output;
    EXPECT_NE(output.find("audio-in"), std::string::npos);
    auto result = output.substr(secondLine);
    for (auto field : { "assertions", "appsWithMeetingRelatedPMAssertions", "pid: 100", "bundleIdentifier: \"us.zoom.xos\"",
             "applicationName: \"zoom.us\"", "audioInAndOutAssertionsHaveBeenRecordedSeparately: true" })
        EXPECT_NE(result.find(field), std::string::npos) << field << " in " << result;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2);
}

TEST_F(PowerManagementAssertionsTest, SnapshotOfTheDesktopResolvesRunningApplications)
{
    auto zoom = app(100, "us.zoom.xos", "zoom.us");
    calls_testing::CallsTest::holdSeparateAudioAssertions(*zoom);
    auto player = app(200, "com.example.player", "Player");
    player->addAssertion(assertion("both", { "audio-in", "audio-out" }));

    Assertions result;
    ASSERT_EQ(result.appsWithMeetingRelatedPMAssertions().size(), 2u);
    auto const& first = result.appsWithMeetingRelatedPMAssertions()[0];
    EXPECT_EQ(first.pid, 100);
    EXPECT_EQ(first.application, zoom->runningApplication());
    EXPECT_EQ(first.bundleIdentifier, "us.zoom.xos");
    EXPECT_EQ(first.applicationName, "zoom.us");
    EXPECT_TRUE(first.audioInAndOutAssertionsHaveBeenRecordedSeparately);
    EXPECT_FALSE(result.appsWithMeetingRelatedPMAssertions()[1].audioInAndOutAssertionsHaveBeenRecordedSeparately);
    EXPECT_EQ(result.assertions().size(), 3u);
}

TEST_F(PowerManagementAssertionsTest, HelperAndRendererEndingsLeaveTheName)
{
    struct Case {
        char const* name;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "Slack Helper (Renderer)", "Slack" },
        { "Slack (Renderer) Helper", "Slack (Renderer)" },
        { "Teams Helper", "Teams" },
        { "Chrome (Renderer)", "Chrome" },
        { "Helper", "Helper" },
        { "SlackHelper", "SlackHelper" },
    };
    std::int32_t pid = 300;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        app(pid, "com.example.app" + std::to_string(pid), c.name);
        EXPECT_EQ(Assertions::resolveProcess(pid).applicationName, c.expected);
        ++pid;
    }
}

TEST_F(PowerManagementAssertionsTest, ProcessWithoutBundleIdentifierIsResolvedThroughTheInnermostBundle)
{
    auto main = m_home.root() / "Applications" / "Main.app";
    auto helper = main / "Contents" / "Frameworks" / "Main Helper.app";
    writeBundle(main, "com.example.Main", "Main");
    writeBundle(helper, "com.example.Main.helper", "Main Helper");
    auto executable = helper / "Contents" / "MacOS" / "Main Helper";

    app(400, std::nullopt, "", executable);
    auto resolved = Assertions::resolveProcess(400);
    EXPECT_EQ(resolved.bundleIdentifier, "com.example.Main.helper");
    EXPECT_EQ(resolved.applicationName, "Main");

    // A name the running application reports wins over the bundle's.
    app(401, std::nullopt, "Renamed Helper", executable);
    EXPECT_EQ(Assertions::resolveProcess(401).applicationName, "Renamed");
    EXPECT_EQ(Assertions::resolveProcess(401).bundleIdentifier, "com.example.Main.helper");

    // No ".app" in the path, or no bundle folder there: nothing is known.
    app(402, std::nullopt, "", m_home.root() / "bin" / "tool");
    app(403, std::nullopt, "", m_home.root() / "Gone.app" / "Contents" / "MacOS" / "Gone");
    for (auto pid : { 402, 403 }) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(Assertions::resolveProcess(pid).bundleIdentifier, std::nullopt);
        EXPECT_EQ(Assertions::resolveProcess(pid).applicationName, std::nullopt);
    }
    // An unknown process.
    EXPECT_EQ(Assertions::resolveProcess(999999).application, nullptr);
}

TEST_F(PowerManagementAssertionsTest, ABundleIdentifierWithoutNameLooksNoPathUp)
{
    auto bundle = m_home.root() / "Named.app";
    writeBundle(bundle, "com.example.Named", "Named");
    app(500, "com.example.Process", "", bundle / "Contents" / "MacOS" / "Named");
    auto resolved = Assertions::resolveProcess(500);
    EXPECT_EQ(resolved.bundleIdentifier, "com.example.Process");
    EXPECT_EQ(resolved.applicationName, std::nullopt);
}

}

namespace {

// The detector keeps a snapshot only while a new one would come out the same.
TEST_F(PowerManagementAssertionsTest, ASnapshotStillDescribesOnlyWhatWouldGiveTheSameSnapshot)
{
    auto const now = m_clock.now();
    kit::AssertionsByProcess const held { { 100,
        { entry({ "camera" }, { { kit::kAssertionStartWhenKey, now.addingTimeInterval(-14000) } }) } } };
    kit::AssertionsByProcess const meeting { { 200, { entry({ "audio-in", "audio-out" }) } } };
    kit::Result<kit::AssertionsByProcess> const failed = kit::Error("no answer", kit::kPowerAssertionsErrorStatus);
    struct Case {
        char const* name;
        kit::Result<kit::AssertionsByProcess> built;
        kit::Result<kit::AssertionsByProcess> asked;
        double later;
        bool stillDescribes;
    };
    Case const cases[] = {
        { "the same assertions", held, held, 10, true },
        { "an assertion released", held, kit::AssertionsByProcess {}, 10, false },
        { "an assertion taken", kit::AssertionsByProcess {}, held, 10, false },
        { "no assertions, still", kit::AssertionsByProcess {}, kit::AssertionsByProcess {}, 10, true },
        { "a failed query, still", failed, failed, 10, true },
        { "a failed query after a good one", held, failed, 10, false },
        { "the held one grew too old", held, held, 400, false },
        { "the clock was set back", held, held, -10, false },
        { "a process resolved to its application", meeting, meeting, 10, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Assertions const built(c.built, now);
        EXPECT_EQ(built.stillDescribes(c.asked, now.addingTimeInterval(c.later)), c.stillDescribes);
    }

    Assertions const built(held, now);
    preferences().setInt(60, RunningCallDetectorSettings::kMaximumPMAssertionAgeKey);
    EXPECT_FALSE(built.stillDescribes(held, now));
}

}
