#include "kit/rx/BehaviorRelay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/testing/RxRecorder.h"

using kit::testing::RxRecorder;
namespace rx = kit::rx;

TEST(BehaviorRelay, EmitsTheCurrentValueThenEveryAcceptEvenWhenEqual)
{
    rx::BehaviorRelay<int> relay(4);
    relay.accept(5);
    RxRecorder<int> recorder(relay.asObservable());
    relay.accept(5);
    relay.accept(6);
    EXPECT_EQ(recorder.values(), (std::vector<int> { 5, 5, 6 }));
    EXPECT_EQ(relay.value(), 6);
    EXPECT_FALSE(recorder.isTerminated());
}

TEST(BehaviorRelay, CopiesAreTheSameRelay)
{
    rx::BehaviorRelay<std::string> relay;
    auto copy = relay;
    RxRecorder<std::string> recorder(relay.asObservable());
    copy.accept("x");
    EXPECT_EQ(relay.value(), "x");
    EXPECT_EQ(recorder.values(), (std::vector<std::string> { "", "x" }));
}

TEST(BehaviorRelay, DeliversInSubscriptionOrder)
{
    rx::BehaviorRelay<int> relay(0);
    std::vector<std::string> log;
    auto first = relay.asObservable().subscribe([&](int v) { log.push_back("first " + std::to_string(v)); });
    auto second = relay.asObservable().subscribe([&](int v) { log.push_back("second " + std::to_string(v)); });
    log.clear();
    relay.accept(1);
    EXPECT_EQ(log, (std::vector<std::string> { "first 1", "second 1" }));
}

// An observer that accepts into the relay it observes: the new value waits until the current
// one has reached every observer, so that no observer ends with a stale value.
TEST(BehaviorRelay, AcceptFromInsideAnObserverKeepsEveryObserverInOrder)
{
    rx::BehaviorRelay<int> relay(0);
    std::vector<std::string> log;
    auto clamp = relay.asObservable().subscribe([&](int v) {
        log.push_back("clamp " + std::to_string(v));
        if (v > 10)
            relay.accept(10);
        // The new value is current at once for whoever reads it.
        if (v > 10)
            log.push_back("value " + std::to_string(relay.value()));
    });
    auto view = relay.asObservable().subscribe([&](int v) { log.push_back("view " + std::to_string(v)); });
    log.clear();
    relay.accept(12);
    std::vector<std::string> expected { "clamp 12", "value 10", "view 12", "clamp 10", "view 10" };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(relay.value(), 10);
}

TEST(BehaviorRelay, AnObserverDisposedDuringDeliveryGetsNothingMore)
{
    rx::BehaviorRelay<int> relay(0);
    std::vector<std::string> log;
    std::optional<RxRecorder<int>> later;
    rx::Disposable self;
    auto first = relay.asObservable().subscribe([&](int v) {
        log.push_back("first " + std::to_string(v));
        if (v == 1) {
            later.reset();
            self.dispose();
        }
    });
    self = relay.asObservable().subscribe([&](int v) { log.push_back("self " + std::to_string(v)); });
    later.emplace(relay.asObservable());
    log.clear();
    relay.accept(1);
    relay.accept(2);
    EXPECT_EQ(log, (std::vector<std::string> { "first 1", "first 2" }));
}

TEST(BehaviorRelay, AnObserverMayDisposeItselfDuringDelivery)
{
    rx::BehaviorRelay<int> relay(0);
    std::vector<int> seen;
    rx::Disposable subscription;
    subscription = relay.asObservable().skip(1).subscribe([&](int v) {
        seen.push_back(v);
        subscription.dispose();
    });
    relay.accept(1);
    relay.accept(2);
    EXPECT_EQ(seen, std::vector<int> { 1 });
    EXPECT_FALSE(relay.hasObservers());
}

TEST(BehaviorRelay, ASubscriberAddedDuringDeliveryStartsFromTheCurrentValue)
{
    rx::BehaviorRelay<int> relay(0);
    std::optional<RxRecorder<int>> late;
    auto subscription = relay.asObservable().subscribe([&](int v) {
        if (v == 1 && !late) {
            relay.accept(2);
            late.emplace(relay.asObservable());
        }
    });
    relay.accept(1);
    relay.accept(3);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->values(), (std::vector<int> { 2, 3 }));
}
