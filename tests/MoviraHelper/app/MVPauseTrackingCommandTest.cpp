#include "MoviraHelper/app/MVPauseTrackingCommand.h"

#include <gtest/gtest.h>

#include "MoviraHelper/app/MVResumeTrackingCommand.h"
#include "TrackerTestSupport.h"
#include "kit/ui/StatusBarButton.h"
#include "kit/ui/StatusItem.h"

using namespace tracker_testing;

namespace {

class MVPauseTrackingCommandTest : public TrackerTest {
protected:
    MVPauseTrackingCommandTest() { launch(); }

    static kit::Result<kit::Value> pause(std::optional<kit::Value> seconds)
    {
        kit::Value::Dictionary arguments;
        if (seconds)
            arguments[MVPauseTrackingCommand::kSecondsArgumentKey] = *seconds;
        return kit::ScriptCommandRegistry::shared().execute(MVPauseTrackingCommand::kCommandName, {}, arguments);
    }
    static kit::Result<kit::Value> resume()
    {
        return kit::ScriptCommandRegistry::shared().execute(MVResumeTrackingCommand::kCommandName);
    }
    static bool tracking() { return InfoLogger::sharedInstance()->shouldTrack(); }
};

TEST_F(MVPauseTrackingCommandTest, PausingForSixtySecondsResumesAfterAMinute)
{
    auto result = pause(kit::Value(60));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.value().isNone()) << "the command gives no result";
    EXPECT_FALSE(tracking());
    EXPECT_EQ(delegate()->resumeTrackingFireDate(), m_clock.now().addingTimeInterval(60));
    m_clock.advance(59.5);
    EXPECT_FALSE(tracking());
    m_clock.advance(1);
    EXPECT_TRUE(tracking());
    EXPECT_FALSE(delegate()->resumeTrackingTimer());
}

TEST_F(MVPauseTrackingCommandTest, WithoutAPositiveNumberThePauseLastsUntilResumed)
{
    struct Case {
        char const* name;
        std::optional<kit::Value> seconds;
    };
    for (auto const& c : std::vector<Case> {
             { "zero", kit::Value(0) },
             { "negative", kit::Value(-30.0) },
             { "missing", std::nullopt },
             { "not a number", kit::Value("soon") },
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(pause(c.seconds).ok());
        EXPECT_FALSE(tracking());
        EXPECT_FALSE(delegate()->resumeTrackingTimer());
        m_clock.advance(600);
        EXPECT_FALSE(tracking());
        ASSERT_TRUE(resume().ok());
        EXPECT_TRUE(tracking());
    }
}

TEST_F(MVPauseTrackingCommandTest, ASecondPauseReplacesTheFirstTimer)
{
    ASSERT_TRUE(pause(kit::Value(3600)).ok());
    m_clock.advance(10);
    ASSERT_TRUE(pause(kit::Value(60.0)).ok());
    EXPECT_EQ(delegate()->resumeTrackingFireDate(), m_clock.now().addingTimeInterval(60));
    m_clock.advance(61);
    EXPECT_TRUE(tracking());
    // Paused until resumed: the hour's timer is gone and does not end this pause.
    ASSERT_TRUE(pause(kit::Value(0)).ok());
    m_clock.advance(3600);
    EXPECT_FALSE(tracking());
}

TEST_F(MVPauseTrackingCommandTest, ResumingDuringATimedPauseCancelsItsTimer)
{
    ASSERT_TRUE(pause(kit::Value(120)).ok());
    m_clock.advance(30);
    ASSERT_TRUE(resume().ok());
    EXPECT_TRUE(tracking());
    EXPECT_FALSE(delegate()->resumeTrackingTimer());
    EXPECT_FALSE(delegate()->statusItem()->button()->appearsDisabled());
}

}
