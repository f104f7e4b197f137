#include "frameworks/MoviraUI/Hint.h"

#include <gtest/gtest.h>

#include "kit/desktop/UserNotificationCenter.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

class HintTest : public ::testing::Test {
protected:
    void TearDown() override { Hint::resetForTesting(); }

    kit::testing::ManualClock clock;
    TemporaryHome home;
    kit::testing::InstalledDesktop desktop;
};

TEST_F(HintTest, AHintIsToldOnceAfterAShortDelay)
{
    auto const& hint = Hint::advancedAccessibilityTrackingEnabled();
    hint.enqueueForNotification();
    hint.enqueueForNotification();
    clock.advance(Hint::kDeliveryDelay - 0.1);
    EXPECT_TRUE(kit::UserNotificationCenter::current().deliveredNotifications().empty());
    clock.advance(0.1);
    clock.runUntilIdle();

    auto delivered = kit::UserNotificationCenter::current().deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].request.content.title, hint.title());
    EXPECT_TRUE(hint.hasBeenShown());

    kit::UserNotificationCenter::current().removeAllDeliveredNotifications();
    kit::UserDefaults::resetForTesting();
    hint.enqueueForNotification();
    clock.advance(Hint::kDeliveryDelay * 2);
    EXPECT_TRUE(kit::UserNotificationCenter::current().deliveredNotifications().empty()) << "remembered in the settings";
}

TEST_F(HintTest, HintsAreToldIndependently)
{
    Hint first("first", "First", "One");
    Hint second("second", "Second", "Two");
    first.enqueueForNotification();
    second.enqueueForNotification();
    clock.advance(Hint::kDeliveryDelay);
    clock.runUntilIdle();
    EXPECT_EQ(kit::UserNotificationCenter::current().deliveredNotifications().size(), 2u);
}

}
