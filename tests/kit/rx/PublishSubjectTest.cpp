#include "kit/rx/PublishSubject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kit/testing/RxRecorder.h"

using kit::Error;
using kit::testing::RxRecorder;
namespace rx = kit::rx;

TEST(PublishSubject, EndsOnceAndTellsLateSubscribersHowItEnded)
{
    struct Case {
        char const* name;
        bool fail;
    };
    for (auto const& c : { Case { "completed", false }, Case { "failed", true } }) {
        SCOPED_TRACE(c.name);
        rx::PublishSubject<int> subject;
        RxRecorder<int> early(subject.asObservable());
        subject.onNext(1);
        if (c.fail)
            subject.onError(Error("gone"));
        else
            subject.onCompleted();
        subject.onNext(2);
        subject.onCompleted();
        RxRecorder<int> late(subject.asObservable());

        EXPECT_EQ(early.values(), std::vector<int> { 1 });
        EXPECT_TRUE(late.values().empty());
        for (auto* recorder : { &early, &late }) {
            EXPECT_EQ(recorder->isCompleted(), !c.fail);
            EXPECT_EQ(recorder->error().has_value(), c.fail);
        }
        EXPECT_FALSE(subject.hasObservers());
    }
}

TEST(PublishSubject, AsObserverFeedsTheSubjectFromAnotherStream)
{
    rx::PublishSubject<int> subject;
    RxRecorder<int> recorder(subject.asObservable());
    auto subscription = rx::of(1, 2).subscribe(subject.asObserver());
    EXPECT_EQ(recorder.values(), (std::vector<int> { 1, 2 }));
    EXPECT_TRUE(recorder.isCompleted());
}

TEST(PublishSubject, ElementsSentFromSeveralThreadsAreDeliveredOneAtATime)
{
    rx::PublishSubject<int> subject;
    std::atomic<bool> inside { false };
    std::atomic<int> overlaps { 0 };
    int delivered = 0;
    auto subscription = subject.asObservable().subscribe([&](int) {
        if (inside.exchange(true))
            ++overlaps;
        ++delivered;
        inside = false;
    });
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&] {
            for (int i = 0; i < 2000; ++i)
                subject.onNext(i);
        });
    }
    for (auto& sender : senders)
        sender.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(delivered, 8000);
}
