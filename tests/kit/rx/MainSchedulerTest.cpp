#include "kit/rx/MainScheduler.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/rx/Observable.h"
#include "kit/rx/PublishSubject.h"
#include "kit/testing/ManualClock.h"

namespace rx = kit::rx;

namespace {

struct Delivery {
    int value;
    bool onMainThread;
    bool operator==(Delivery const&) const = default;
};

}

TEST(MainScheduler, ObserveOnFromTheMainThreadIsSynchronous)
{
    kit::testing::ManualClock clock;
    rx::PublishSubject<int> subject;
    std::vector<int> seen;
    auto subscription = subject.asObservable().observeOn(rx::MainScheduler::instance()).subscribe([&](int v) {
        seen.push_back(v);
    });
    subject.onNext(1);
    EXPECT_EQ(seen, std::vector<int> { 1 });
    EXPECT_FALSE(kit::RunLoop::main().hasPendingWork());
}

TEST(MainScheduler, ObserveOnFromAnotherThreadDeliversLaterOnTheMainLoopInOrder)
{
    kit::testing::ManualClock clock;
    rx::PublishSubject<int> subject;
    std::vector<Delivery> seen;
    auto subscription = subject.asObservable().observeOn(rx::MainScheduler::instance()).subscribe([&](int v) {
        seen.push_back({ v, kit::isMainThread() });
    });
    std::thread worker([&] {
        subject.onNext(1);
        subject.onNext(2);
    });
    worker.join();
    EXPECT_TRUE(seen.empty());
    // Sent on the main thread while earlier elements wait: it waits behind them.
    subject.onNext(3);
    EXPECT_TRUE(seen.empty());
    clock.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<Delivery> { { 1, true }, { 2, true }, { 3, true } }));
    subject.onNext(4);
    EXPECT_EQ(seen.back(), (Delivery { 4, true }));
}

TEST(MainScheduler, AsyncInstanceIsAlwaysLater)
{
    kit::testing::ManualClock clock;
    rx::PublishSubject<int> subject;
    std::vector<int> seen;
    auto subscription = subject.asObservable().observeOn(rx::MainScheduler::asyncInstance()).subscribe([&](int v) {
        seen.push_back(v);
    });
    subject.onNext(1);
    subject.onNext(2);
    EXPECT_TRUE(seen.empty());
    clock.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<int> { 1, 2 }));
}

TEST(MainScheduler, DisposingDropsWhatIsQueued)
{
    kit::testing::ManualClock clock;
    rx::PublishSubject<int> subject;
    int count = 0;
    auto subscription = subject.asObservable().observeOn(rx::MainScheduler::asyncInstance()).subscribe([&](int) {
        ++count;
    });
    subject.onNext(1);
    subscription.dispose();
    clock.runUntilIdle();
    EXPECT_EQ(count, 0);
}

TEST(MainScheduler, SubscribeOnSubscribesWhenTheSchedulerRuns)
{
    kit::testing::ManualClock clock;
    int subscriptions = 0;
    auto source = rx::Observable<int>::create([&](rx::Observer<int> const& observer) {
        ++subscriptions;
        observer.onNext(subscriptions);
        return rx::Disposable();
    });
    std::vector<int> seen;
    auto subscription = source.subscribeOn(rx::MainScheduler::asyncInstance()).subscribe([&](int v) { seen.push_back(v); });
    EXPECT_EQ(subscriptions, 0);
    clock.runUntilIdle();
    EXPECT_EQ(seen, std::vector<int> { 1 });

    auto cancelled = source.subscribeOn(rx::MainScheduler::asyncInstance()).subscribe([&](int v) { seen.push_back(v); });
    cancelled.dispose();
    clock.runUntilIdle();
    EXPECT_EQ(subscriptions, 1);
}
