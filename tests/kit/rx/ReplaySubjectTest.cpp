#include "kit/rx/ReplaySubject.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/testing/RxRecorder.h"

using kit::Error;
using kit::testing::RxRecorder;
namespace rx = kit::rx;

TEST(ReplaySubject, StartsEmptyAndReplaysTheLastElementsOfItsBuffer)
{
    rx::ReplaySubject<int> subject(2);
    RxRecorder<int> first(subject.asObservable());
    EXPECT_TRUE(first.values().empty());

    subject.onNext(1);
    subject.onNext(2);
    subject.onNext(3);
    RxRecorder<int> late(subject.asObservable());
    subject.onNext(4);

    EXPECT_EQ(first.values(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(late.values(), (std::vector<int> { 2, 3, 4 }));
}

TEST(ReplaySubject, ASubscriberAfterTheEndGetsTheBufferThenTheEnd)
{
    rx::ReplaySubject<int> subject(1);
    subject.onNext(7);
    subject.onError(Error("gone"));
    subject.onNext(8);
    RxRecorder<int> after(subject.asObservable());

    EXPECT_EQ(after.values(), (std::vector<int> { 7 }));
    EXPECT_TRUE(after.error());
}

TEST(ReplaySubject, UnboundedKeepsEverything)
{
    auto subject = rx::ReplaySubject<int>::createUnbounded();
    for (int i = 0; i < 5; ++i)
        subject.onNext(i);
    subject.onCompleted();
    RxRecorder<int> after(subject.asObservable());
    EXPECT_EQ(after.values(), (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_TRUE(after.isCompleted());
}
