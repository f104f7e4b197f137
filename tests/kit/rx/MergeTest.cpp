#include "kit/rx/Merge.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/rx/PublishSubject.h"
#include "kit/testing/RxRecorder.h"

using kit::Error;
using kit::testing::RxRecorder;
namespace rx = kit::rx;

TEST(Merge, PassesElementsAsTheyComeAndCompletesWhenAllHave)
{
    rx::PublishSubject<int> a;
    rx::PublishSubject<int> b;
    RxRecorder<int> recorder(rx::merge(a.asObservable(), b.asObservable(), rx::just(0)));
    a.onNext(1);
    b.onNext(2);
    a.onCompleted();
    b.onNext(3);
    EXPECT_FALSE(recorder.isCompleted());
    b.onCompleted();
    EXPECT_EQ(recorder.values(), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_TRUE(recorder.isCompleted());
}

TEST(Merge, FailsWithTheFirstFailureAndLetsGoOfTheRest)
{
    rx::PublishSubject<int> a;
    rx::PublishSubject<int> b;
    RxRecorder<int> recorder(rx::merge(std::vector { a.asObservable(), b.asObservable() }));
    a.onError(Error("a"));
    EXPECT_TRUE(recorder.error());
    EXPECT_FALSE(b.hasObservers());

    RxRecorder<int> none(rx::merge(std::vector<rx::Observable<int>> {}));
    EXPECT_TRUE(none.isCompleted());
}
