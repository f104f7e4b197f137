#include "frameworks/MoviraUI/ScreenDurationTracker.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

std::vector<AnalyticsWrapper::LoggedEvent> trackerEvents()
{
    std::vector<AnalyticsWrapper::LoggedEvent> found;
    for (auto& event : AnalyticsWrapper::loggedEvents()) {
        if (event.name == ScreenDurationTracker::kEvent)
            found.push_back(event);
    }
    return found;
}

TEST(ScreenDurationTrackerTest, EndingLogsTheNameAndTheRoundedDurationOnce)
{
    kit::testing::ManualClock clock;
    movirauitest::TemporaryHome home;
    auto before = trackerEvents().size();

    ScreenDurationTracker tracker("Details.byProject");
    tracker.endTracking();
    EXPECT_EQ(trackerEvents().size(), before) << "nothing without a start";

    tracker.startTracking();
    clock.advance(130);
    tracker.startTracking();
    clock.advance(10);
    EXPECT_TRUE(tracker.isTracking());
    tracker.endTracking();
    tracker.endTracking();
    tracker.startTracking();
    tracker.endTracking();

    auto events = trackerEvents();
    ASSERT_EQ(events.size(), before + 1);
    ASSERT_TRUE(events.back().attributes);
    auto const& attributes = *events.back().attributes;
    EXPECT_EQ(attributes.at(ScreenDurationTracker::kScreenNameAttribute), kit::Value("Details.byProject"));
    EXPECT_EQ(attributes.at(ScreenDurationTracker::kDurationAttribute), kit::Value(AnalyticsWrapper::roundNumberToLogScale(140)))
        << "measured from the first start";
    EXPECT_FALSE(tracker.isTracking());
}

}
