#include "kit/rx/DisposeBag.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/PublishSubject.h"

namespace rx = kit::rx;

TEST(DisposeBag, DestroyingTheBagEndsEverySubscriptionInIt)
{
    rx::BehaviorRelay<int> relay(0);
    rx::PublishSubject<int> subject;
    std::vector<int> seen;
    {
        rx::DisposeBag bag;
        relay.asObservable().subscribe([&](int v) { seen.push_back(v); }).disposedBy(bag);
        subject.asObservable().map([](int v) { return v + 100; }).subscribe([&](int v) { seen.push_back(v); }).disposedBy(bag);
        relay.accept(1);
        subject.onNext(1);
        EXPECT_EQ(bag.count(), 2u);
    }
    relay.accept(2);
    subject.onNext(2);
    EXPECT_EQ(seen, (std::vector<int> { 0, 1, 101 }));
    EXPECT_FALSE(relay.hasObservers());
    EXPECT_FALSE(subject.hasObservers());
}

TEST(DisposeBag, AssigningAFreshBagEndsWhatTheOldOneHeld)
{
    rx::PublishSubject<int> subject;
    int count = 0;
    rx::DisposeBag bag;
    subject.asObservable().subscribe([&](int) { ++count; }).disposedBy(bag);
    bag = rx::DisposeBag();
    subject.onNext(1);
    EXPECT_EQ(count, 0);

    rx::DisposeBag other;
    subject.asObservable().subscribe([&](int) { ++count; }).disposedBy(other);
    bag = std::move(other);
    subject.onNext(2);
    EXPECT_EQ(count, 1);
}

// The owner's bag is its last member: a subscription whose handler destroys the owner ends
// with it, and the remaining subscriptions of the bag get nothing more.
TEST(DisposeBag, AnOwnerDestroyedFromItsOwnHandlerEndsCleanly)
{
    struct Owner {
        std::vector<int> seen;
        rx::DisposeBag bag;
    };
    rx::BehaviorRelay<int> relay(0);
    std::optional<Owner> owner;
    owner.emplace();
    relay.asObservable().subscribe([&](int v) {
        if (v == 1)
            owner.reset();
    }).disposedBy(owner->bag);
    relay.asObservable().subscribe([&](int v) { owner->seen.push_back(v); }).disposedBy(owner->bag);
    relay.accept(1);
    EXPECT_FALSE(owner);
    EXPECT_FALSE(relay.hasObservers());
}

TEST(DisposeBag, SubscriptionsThatEndedOnTheirOwnHaveLetGoOfTheirSource)
{
    rx::BehaviorRelay<int> relay(0);
    rx::DisposeBag bag;
    for (int i = 0; i < 1000; ++i)
        relay.asObservable().take(1).subscribe().disposedBy(bag);
    EXPECT_EQ(bag.count(), 0u);
    EXPECT_FALSE(relay.hasObservers());
}
