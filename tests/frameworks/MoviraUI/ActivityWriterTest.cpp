#include "frameworks/MoviraUI/ActivityWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraUI/PostSyncUpdater.h"
#include "frameworks/MoviraUI/SyncManager.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

class ActivityWriterTest : public DatabaseTest {
protected:
    // One tick of the activity `seconds` after the start, as the loop records it.
    void tick(double seconds, Seen const& seen = {})
    {
        clock.advance(std::max(0.0, at(seconds).timeIntervalSince(kit::Date::now())));
        writer->recordActivity(*makeActivity(seen), at(seconds));
    }
    void flushAndWait()
    {
        writer->flush();
        clock.runUntilIdle();
    }
};

TEST_F(ActivityWriterTest, TenTicksOfTheSameWindowMakeOneActivitySpanningThem)
{
    Seen seen { .windowTitle = "Movira – Pricing", .documentPath = "https://example.com/pricing",
        .documentTitle = "Pricing", .pathComponents = { "Work", "Research" }, .isPrivate = true };
    for (int second = 0; second < 10; ++second)
        tick(second, seen);
    flushAndWait();

    auto stored = activities();
    ASSERT_EQ(stored.size(), 1u);
    auto const& activity = stored[0];
    EXPECT_EQ(activity.start, at(0));
    EXPECT_EQ(activity.end, at(9));
    EXPECT_EQ(activity.windowTitle, "Movira – Pricing");
    EXPECT_EQ(activity.documentPath, "https://example.com/pricing");
    EXPECT_EQ(activity.url, "https://example.com/pricing");
    EXPECT_EQ(activity.documentTitle, "Pricing");
    EXPECT_EQ(activity.pathComponents, (std::vector<std::string> { "Work", "Research" }));
    EXPECT_TRUE(activity.isPrivate);
    EXPECT_TRUE(activity.deviceID.has_value());
    auto application = Application::fetch(*db, activity.applicationID);
    ASSERT_TRUE(application.ok() && application->has_value());
    EXPECT_EQ((*application)->bundleIdentifier, "com.apple.Safari");
    EXPECT_EQ((*application)->executable, "/Applications/Safari.app/Contents/MacOS/Safari");
    EXPECT_EQ((*application)->title, "Fake");
}

TEST_F(ActivityWriterTest, AnyDifferenceStartsTheNextActivityAtThatTick)
{
    struct Case {
        char const* name;
        std::function<void(Seen&)> change;
        std::size_t expectedActivities;
    };
    std::vector<Case> const cases = {
        { "nothing", [](Seen&) { }, 1 },
        { "window title", [](Seen& s) { s.windowTitle = "Other"; }, 2 },
        { "window title gone", [](Seen& s) { s.windowTitle.reset(); }, 2 },
        { "document path", [](Seen& s) { s.documentPath = "/Users/me/Report.pages"; }, 2 },
        { "document title", [](Seen& s) { s.documentTitle = "Report"; }, 2 },
        { "path components", [](Seen& s) { s.pathComponents = { "Workspace" }; }, 2 },
        { "private flag", [](Seen& s) { s.isPrivate = true; }, 2 },
        { "bundle identifier", [](Seen& s) { s.bundleIdentifier = "org.mozilla.firefox"; }, 2 },
        { "executable", [](Seen& s) { s.executable = "/opt/Safari Beta/Safari"; }, 2 },
        // Full screen is a property of the span, not of what the user does.
        { "full screen", [](Seen& s) { s.isFullscreen = true; }, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        executeElsewhere("DELETE FROM app_activities");
        double base = kit::Date::now().timeIntervalSince(start) + 100;
        Seen before;
        Seen after = before;
        c.change(after);
        tick(base, before);
        tick(base + 1, before);
        tick(base + 2, after);
        tick(base + 3, after);
        writer->endCurrentActivity(at(base + 3));
        flushAndWait();

        auto stored = activities();
        ASSERT_EQ(stored.size(), c.expectedActivities);
        EXPECT_EQ(stored.front().start, at(base));
        EXPECT_EQ(stored.back().end, at(base + 3));
        if (stored.size() == 2) {
            EXPECT_EQ(stored[0].end, at(base + 2)) << "the first ends where the second begins";
            EXPECT_EQ(stored[1].start, at(base + 2));
        }
    }
}

TEST_F(ActivityWriterTest, AGapLongerThanTheToleranceEndsTheActivityAtItsLastTick)
{
    EXPECT_DOUBLE_EQ(ActivityWriter::maximumGapForTickInterval(1), 2.0);
    EXPECT_DOUBLE_EQ(ActivityWriter::maximumGapForTickInterval(0.5), 1.5);
    EXPECT_DOUBLE_EQ(ActivityWriter::maximumGapForTickInterval(5), 7.5);

    struct Case {
        char const* name;
        double tickInterval;
        std::vector<double> ticks;
        std::vector<std::pair<double, double>> expected;
    };
    std::vector<Case> const cases = {
        { "a late tick within the tolerance", 1, { 0, 1, 3, 4 }, { { 0, 4 } } },
        { "a gap beyond it", 1, { 0, 1, 2, 4.5, 5.5 }, { { 0, 2 }, { 4.5, 5.5 } } },
        { "longer intervals tolerate more", 5, { 0, 5, 12.5, 17.5 }, { { 0, 17.5 } } },
        { "but not without end", 5, { 0, 5, 13, 18 }, { { 0, 5 }, { 13, 18 } } },
        { "the clock set back", 1, { 60, 61, 0, 1 }, { { 0, 1 }, { 60, 61 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        executeElsewhere("DELETE FROM app_activities");
        writer->setMaximumGap(ActivityWriter::maximumGapForTickInterval(c.tickInterval));
        double base = kit::Date::now().timeIntervalSince(start) + 100;
        for (double t : c.ticks)
            tick(base + t);
        writer->endCurrentActivity(at(base + c.ticks.back()));
        flushAndWait();

        auto stored = activities();
        ASSERT_EQ(stored.size(), c.expected.size());
        for (std::size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i].start, at(base + c.expected[i].first)) << i;
            EXPECT_EQ(stored[i].end, at(base + c.expected[i].second)) << i;
        }
    }
}

TEST_F(ActivityWriterTest, TheRunningActivityIsWrittenEveryTenSecondsAndExtendedInPlace)
{
    for (int second = 0; second <= 25; ++second) {
        tick(second);
        writer->flushIfDue(at(second));
        clock.runUntilIdle();
        auto stored = activities();
        if (second < 10) {
            EXPECT_TRUE(stored.empty()) << "nothing is written before the first batch is due, at " << second;
            continue;
        }
        ASSERT_EQ(stored.size(), 1u) << "one row, extended in place, at " << second;
        double expectedEnd = second < 20 ? 10 : 20;
        EXPECT_EQ(stored[0].end, at(expectedEnd)) << "at " << second;
    }
}

TEST_F(ActivityWriterTest, EndingKeepsTheLastTickUnlessTheUserLeftEarlier)
{
    enum class How { End, Cut };
    struct Case {
        char const* name;
        How how;
        double endAt;
        double expectedEnd;
    };
    std::vector<Case> const cases = {
        { "ended shortly after the last tick", How::End, 20.5, 20.5 },
        { "ended long after the last tick", How::End, 60, 20 },
        { "ended before the last tick: the clock was set back", How::End, 5, 20 },
        { "cut after the last tick", How::Cut, 20.5, 20.5 },
        { "cut back into the activity, after a batch wrote more", How::Cut, 5, 5 },
        { "cut back before its start", How::Cut, -3, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        executeElsewhere("DELETE FROM app_activities");
        double base = kit::Date::now().timeIntervalSince(start) + 100;
        for (int second = 0; second <= 20; ++second) {
            tick(base + second);
            writer->flushIfDue(at(base + second));
        }
        clock.runUntilIdle();
        if (c.how == How::End)
            writer->endCurrentActivity(at(base + c.endAt));
        else
            writer->cutCurrentActivity(at(base + c.endAt));
        EXPECT_FALSE(writer->currentActivity().has_value());
        flushAndWait();
        auto stored = activities();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].end, at(base + c.expectedEnd));
    }
}

TEST_F(ActivityWriterTest, AnActivityCutToNothingBeforeItWasWrittenIsDropped)
{
    tick(0);
    tick(1);
    writer->cutCurrentActivity(at(-5));
    flushAndWait();
    EXPECT_TRUE(activities().empty());
}

TEST_F(ActivityWriterTest, AnActivityThatCannotBeStoredCountsAsNothingSeen)
{
    tick(0);
    tick(1);
    tick(2, Seen { .bundleIdentifier = std::nullopt, .executable = std::nullopt });
    tick(3, Seen { .bundleIdentifier = std::nullopt, .executable = std::nullopt });
    flushAndWait();
    auto stored = activities();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].end, at(2));
    EXPECT_FALSE(writer->currentActivity().has_value());
}

TEST_F(ActivityWriterTest, AFailedBatchIsWrittenWithTheNextOneAndPresentedOnce)
{
    executeElsewhere("CREATE TRIGGER refuse BEFORE INSERT ON app_activities BEGIN SELECT RAISE(ABORT, 'disk says no'); END;");
    tick(0);
    tick(1, Seen { .windowTitle = "Second" });
    flushAndWait();
    tick(2, Seen { .windowTitle = "Third" });
    flushAndWait();
    EXPECT_TRUE(activities().empty());
    EXPECT_EQ(ErrorLogger::sharedInstance().presentedErrors().size(), 1u) << "a failing streak is presented once";

    executeElsewhere("DROP TRIGGER refuse");
    tick(3, Seen { .windowTitle = "Third" });
    flushAndWait();
    auto stored = activities();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].windowTitle, "Start Page");
    EXPECT_EQ(stored[1].windowTitle, "Second");
    EXPECT_EQ(stored[2].windowTitle, "Third");
    EXPECT_EQ(stored[2].end, at(3));
}

TEST_F(ActivityWriterTest, ARowDeletedByTheUserIsNotBroughtBack)
{
    for (int second = 0; second <= 10; ++second)
        tick(second);
    flushAndWait();
    executeElsewhere("DELETE FROM app_activities");
    for (int second = 11; second <= 15; ++second)
        tick(second);
    flushAndWait();
    EXPECT_TRUE(activities().empty());
}

TEST_F(ActivityWriterTest, TheDeviceIsRecordedOnceAndKeepsItsIdentifier)
{
    tick(0);
    tick(1, Seen { .windowTitle = "Other" });
    flushAndWait();
    auto devices = Device::fetchAll(*db);
    ASSERT_TRUE(devices.ok());
    ASSERT_EQ(devices->size(), 1u);
    EXPECT_EQ((*devices)[0].identifier, HelperPreferences::sharedInstance()->getString(ActivityWriter::kDeviceIdentifierKey));
    for (auto const& activity : activities())
        EXPECT_EQ(activity.deviceID, (*devices)[0].id);
}

TEST_F(ActivityWriterTest, TheMainThreadNeverWaitsForTheDatabase)
{
    // The database's queue on a thread of its own, and the other program in a long transaction.
    kit::DispatchQueue::setRunsInlineForTesting(false);
    auto other = sqltest::OtherConnection::open(db->path());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other->execute("BEGIN IMMEDIATE").ok());

    tick(0);
    tick(1);
    writer->flush();
    EXPECT_EQ(writer->batchesInFlight(), 1) << "flush() returned while the database was locked";
    tick(2);
    writer->recordNothing(at(2.5));
    EXPECT_FALSE(writer->currentActivity().has_value());

    ASSERT_TRUE(other->execute("COMMIT").ok());
    db->queue()->sync([] { });
    kit::DispatchQueue::setRunsInlineForTesting(true);
    clock.runUntilIdle();
    EXPECT_EQ(writer->batchesInFlight(), 0);
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].end, at(1));
}

class RecordingUpdater final : public PostSyncUpdater {
public:
    explicit RecordingUpdater(kit::Result<kit::Value> answer) : m_answer(std::move(answer)) { }
    void updateAfterSync(Completion completion) override
    {
        ++runs;
        completion(m_answer);
    }
    int runs = 0;

private:
    kit::Result<kit::Value> m_answer;
};

TEST_F(ActivityWriterTest, FlushAndSyncPostsTheNotificationWithEverythingWritten)
{
    auto updater = std::make_shared<RecordingUpdater>(kit::Value(3));
    writer->setPostSyncUpdater(updater);
    std::size_t storedWhenPosted = 0;
    NotificationRecorder finished(ActivityWriter::kFlushAndSyncFinishedNotification,
        [&](kit::Notification const&) { storedWhenPosted = activities().size(); });
    tick(0);
    tick(1, Seen { .windowTitle = "Other" });
    writer->endCurrentActivity(at(1.5));

    writer->flushAndSync();
    EXPECT_EQ(finished.count(), 0u) << "posted only once the batch is written";
    clock.runUntilIdle();
    EXPECT_EQ(finished.count(), 1u);
    EXPECT_EQ(storedWhenPosted, 2u);
    EXPECT_EQ(updater->runs, 1);
}

TEST_F(ActivityWriterTest, ThePostSyncUpdatersResultIsPassedOnUnchanged)
{
    std::optional<kit::Result<kit::Value>> received;
    writer->runPostSyncUpdater([&](kit::Result<kit::Value> result) { received = std::move(result); });
    clock.runUntilIdle();
    ASSERT_TRUE(received && received->ok()) << "without an updater, an empty success";

    writer->setPostSyncUpdater(std::make_shared<RecordingUpdater>(kit::Error("integration server unreachable", 7)));
    received.reset();
    writer->runPostSyncUpdater([&](kit::Result<kit::Value> result) { received = std::move(result); });
    EXPECT_FALSE(received) << "the result arrives on the main queue";
    clock.runUntilIdle();
    ASSERT_TRUE(received && !received->ok());
    EXPECT_EQ(received->error().message, "integration server unreachable");
    EXPECT_EQ(received->error().code, 7);
}

}

namespace {

// Warnings logged while it lives.
class WarningRecorder {
public:
    WarningRecorder()
    {
        m_previous = kit::Log::setSink([this](kit::LogRecord const& record) {
            if (record.level == kit::LogLevel::Warning)
                warnings.push_back(record.message);
        });
    }
    ~WarningRecorder() { kit::Log::setSink(m_previous); }

    std::vector<std::string> warnings;

private:
    kit::Log::Sink m_previous;
};

// Writes a key of the tracker's domain from a process of its own, as the main program's pane does.
void setInOtherProcess(std::string const& key, std::string const& value)
{
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        kit::UserDefaults::forDomain(HelperPreferences::kDefaultsDomainName)->set(key, kit::Value(value));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::vector<std::string> titlesOf(std::vector<AppActivity> const& activities)
{
    std::vector<std::string> titles;
    for (auto const& activity : activities)
        titles.push_back(activity.windowTitle.value_or("-"));
    return titles;
}

}

TEST_F(ActivityWriterTest, AnActivityMatchingTheExclusionRuleIsNotRecordedAndAChangeCountsFromTheNextTick)
{
    using Field = Predicate::Field;
    using Operator = Predicate::Operator;
    HelperPreferences::sharedInstance()->setExclusionsPredicate(Predicate::compare(Field::windowTitle, Operator::contains, "secret"));
    tick(0, { .windowTitle = "Notes" });
    tick(1, { .windowTitle = "My SECRET plans" });
    tick(2, { .windowTitle = "My SECRET plans" });
    tick(3, { .windowTitle = "Notes" });
    setInOtherProcess(HelperPreferences::kExclusionsPredicateKey,
        Predicate::compare(Field::application, Operator::equals, "Notes app").textForm());
    tick(4, { .windowTitle = "Notes" });
    tick(5, { .windowTitle = "My SECRET plans" });
    setInOtherProcess(HelperPreferences::kExclusionsPredicateKey, R"(windowTitle BEGINSWITH "notes")");
    tick(6, { .windowTitle = "Notes" });
    tick(7, { .windowTitle = "Mail" });
    writer->recordNothing(at(8));
    flushAndWait();
    auto recorded = activities();
    EXPECT_EQ(titlesOf(recorded), (std::vector<std::string> { "Notes", "Notes", "My SECRET plans", "Mail" }));
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0].end, at(1)) << "the excluded tick ends the activity before it";
    EXPECT_EQ(recorded[1].start, at(3));
    EXPECT_EQ(recorded[2].end, at(6)) << "the new rule applies from the tick after it was written";
}

TEST_F(ActivityWriterTest, AStoredExclusionRuleThatDoesNotParseExcludesNothingAndIsReportedOnce)
{
    WarningRecorder recorder;
    HelperPreferences::sharedInstance()->setString(R"(windowTitle CONTAINS)", HelperPreferences::kExclusionsPredicateKey);
    for (int second = 0; second < 5; ++second)
        tick(second, { .windowTitle = "Notes" });
    writer->recordNothing(at(5));
    flushAndWait();
    EXPECT_EQ(activities().size(), 1u);
    ASSERT_EQ(recorder.warnings.size(), 1u);
    EXPECT_NE(recorder.warnings[0].find("character 21"), std::string::npos) << recorder.warnings[0];
}

TEST_F(ActivityWriterTest, ANewActivityTakesItsProjectFromTheRulesAsTheyStandWhenItIsWritten)
{
    auto work = insertProject("Work");
    auto status = db->mutate([&](DatabaseMutator& m) {
        return m.setProjectPredicate(work, Predicate::compare(Predicate::Field::windowTitle, Predicate::Operator::contains, "report"));
    });
    ASSERT_TRUE(status.ok());
    tick(0, { .windowTitle = "Weekly report" });
    tick(1, { .windowTitle = "Mail" });
    flushAndWait();
    // The main program changes the rule in the meantime: the next batch sees it.
    executeElsewhere(R"(UPDATE projects SET predicate = 'windowTitle CONTAINS "mail"')");
    tick(2, { .windowTitle = "Weekly report" });
    tick(3, { .windowTitle = "Mail" });
    writer->recordNothing(at(4));
    flushAndWait();
    std::vector<std::optional<std::int64_t>> projects;
    for (auto const& activity : activities())
        projects.push_back(activity.projectID);
    EXPECT_EQ(projects, (std::vector<std::optional<std::int64_t>> { work, std::nullopt, std::nullopt, work }));
}
