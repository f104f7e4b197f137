#include "kit/rx/PublishRelay.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "kit/testing/RxRecorder.h"

using kit::testing::RxRecorder;
namespace rx = kit::rx;

TEST(PublishRelay, DeliversOnlyWhatIsAcceptedAfterSubscribing)
{
    rx::PublishRelay<int> relay;
    relay.accept(1);
    RxRecorder<int> recorder(relay.asObservable());
    relay.accept(2);
    relay.accept(2);
    EXPECT_EQ(recorder.values(), (std::vector<int> { 2, 2 }));
    EXPECT_TRUE(relay.hasObservers());
    recorder.dispose();
    EXPECT_FALSE(relay.hasObservers());
}

TEST(PublishRelay, AnElementAcceptedDuringDeliveryDoesNotReachALaterSubscriberTwice)
{
    rx::PublishRelay<int> relay;
    std::optional<RxRecorder<int>> late;
    auto subscription = relay.asObservable().subscribe([&](int v) {
        if (v == 1) {
            relay.accept(2);
            late.emplace(relay.asObservable());
        }
    });
    relay.accept(1);
    relay.accept(3);
    ASSERT_TRUE(late);
    // 2 was accepted before the late subscriber came.
    EXPECT_EQ(late->values(), (std::vector<int> { 3 }));
}
