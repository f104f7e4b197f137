#include "kit/rx/BehaviorSubject.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/testing/RxRecorder.h"

using kit::Error;
using kit::testing::RxRecorder;
namespace rx = kit::rx;

TEST(BehaviorSubject, ReplaysTheCurrentValueUntilItEnds)
{
    rx::BehaviorSubject<int> subject(1);
    RxRecorder<int> early(subject.asObservable());
    subject.onNext(2);
    RxRecorder<int> middle(subject.asObservable());
    subject.onError(Error("broken"));
    RxRecorder<int> late(subject.asObservable());

    EXPECT_EQ(early.values(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(middle.values(), (std::vector<int> { 2 }));
    EXPECT_TRUE(late.values().empty());
    EXPECT_TRUE(early.error() && middle.error() && late.error());
    EXPECT_EQ(subject.value(), 2);
}
