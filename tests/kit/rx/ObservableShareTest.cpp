#include "kit/rx/Observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/PublishSubject.h"
#include "kit/testing/RxRecorder.h"

using kit::testing::RxRecorder;
namespace rx = kit::rx;

namespace {

// A source that counts its subscriptions and their ends, in front of a subject.
struct CountedSource {
    rx::PublishSubject<int> subject;
    int subscriptions = 0;
    int disposals = 0;

    rx::Observable<int> observable()
    {
        return rx::Observable<int>::create([this](rx::Observer<int> const& observer) {
            ++subscriptions;
            auto inner = subject.asObservable().subscribe(observer);
            return rx::Disposable([this, inner] {
                ++disposals;
                inner.dispose();
            });
        });
    }
};

}

TEST(ObservableShare, OneSourceSubscriptionServesEverySubscriber)
{
    CountedSource source;
    auto shared = source.observable().share();
    RxRecorder<int> first(shared);
    source.subject.onNext(1);
    RxRecorder<int> second(shared);
    source.subject.onNext(2);
    EXPECT_EQ(source.subscriptions, 1);
    EXPECT_EQ(first.values(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(second.values(), (std::vector<int> { 2 }));
}

TEST(ObservableShare, ReplayGivesALateSubscriberTheLatestValueAtOnce)
{
    CountedSource source;
    auto shared = source.observable().shareReplay(1);
    RxRecorder<int> first(shared);
    source.subject.onNext(1);
    source.subject.onNext(2);
    RxRecorder<int> late(shared);
    EXPECT_EQ(late.values(), std::vector<int> { 2 });
    source.subject.onNext(3);
    EXPECT_EQ(late.values(), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(first.values(), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(source.subscriptions, 1);
}

TEST(ObservableShare, DisconnectsWhenTheLastSubscriberGoesAndReconnectsWithoutAStaleReplay)
{
    CountedSource source;
    auto shared = source.observable().shareReplay(1);
    {
        RxRecorder<int> first(shared);
        RxRecorder<int> second(shared);
        source.subject.onNext(1);
        first.dispose();
        EXPECT_EQ(source.disposals, 0);
    }
    EXPECT_EQ(source.disposals, 1);
    EXPECT_FALSE(source.subject.hasObservers());

    RxRecorder<int> again(shared);
    EXPECT_EQ(source.subscriptions, 2);
    EXPECT_TRUE(again.values().empty());
    source.subject.onNext(2);
    EXPECT_EQ(again.values(), std::vector<int> { 2 });
}

TEST(ObservableShare, DeliversSynchronouslyInSubscriptionOrder)
{
    rx::BehaviorRelay<int> relay(0);
    auto shared = relay.asObservable().distinctUntilChanged().shareReplay(1);
    std::vector<std::string> log;
    auto first = shared.subscribe([&](int v) { log.push_back("store " + std::to_string(v)); });
    auto second = shared.map([](int v) { return v * 10; }).subscribe([&](int v) { log.push_back("holder " + std::to_string(v)); });
    relay.accept(1);
    relay.accept(1);
    std::vector<std::string> expected { "store 0", "holder 0", "store 1", "holder 10" };
    EXPECT_EQ(log, expected);
}

TEST(ObservableShare, ASourceThatEndsIsSubscribedAnewByTheNextSubscriber)
{
    int subscriptions = 0;
    auto source = rx::Observable<int>::create([&](rx::Observer<int> const& observer) {
        ++subscriptions;
        observer.onNext(subscriptions);
        observer.onCompleted();
        return rx::Disposable();
    });
    auto shared = source.shareReplay(1);
    RxRecorder<int> first(shared);
    RxRecorder<int> second(shared);
    EXPECT_EQ(first.values(), std::vector<int> { 1 });
    EXPECT_TRUE(first.isCompleted());
    EXPECT_EQ(second.values(), std::vector<int> { 2 });
    EXPECT_TRUE(second.isCompleted());
}

TEST(ObservableShare, ASubscriberThatEndsDuringTheFirstReplayEndsTheConnection)
{
    rx::BehaviorRelay<int> relay(7);
    auto shared = relay.asObservable().shareReplay(1);
    RxRecorder<int> once(shared.take(1));
    EXPECT_EQ(once.values(), std::vector<int> { 7 });
    EXPECT_TRUE(once.isCompleted());
    EXPECT_FALSE(relay.hasObservers());

    relay.accept(8);
    RxRecorder<int> next(shared);
    EXPECT_EQ(next.values(), std::vector<int> { 8 });
}

// A subscription nobody disposed must not keep its source alive, nor be kept alive by it.
TEST(ObservableShare, AForgottenSubscriptionGoesWithItsSource)
{
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> watched = owner;
    {
        rx::BehaviorRelay<int> relay(1);
        auto stream = relay.asObservable().distinctUntilChanged().shareReplay(1).observeOn(rx::MainScheduler::instance());
        auto forgotten = stream.subscribe([owner](int v) { *owner = v; });
        relay.accept(2);
        owner.reset();
        EXPECT_FALSE(watched.expired());
        EXPECT_EQ(*watched.lock(), 2);
    }
    EXPECT_TRUE(watched.expired());
}
