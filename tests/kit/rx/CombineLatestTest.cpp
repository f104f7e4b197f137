#include "kit/rx/CombineLatest.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/PublishSubject.h"
#include "kit/testing/RxRecorder.h"

using kit::Error;
using kit::testing::RxRecorder;
namespace rx = kit::rx;

TEST(CombineLatest, EmitsOnlyOnceEveryInputHasEmitted)
{
    rx::PublishSubject<int> numbers;
    rx::PublishSubject<std::string> words;
    RxRecorder<std::tuple<int, std::string>> recorder(rx::combineLatest(numbers.asObservable(), words.asObservable()));
    numbers.onNext(1);
    numbers.onNext(2);
    EXPECT_TRUE(recorder.values().empty());
    words.onNext("a");
    numbers.onNext(3);
    words.onNext("b");
    std::vector<std::tuple<int, std::string>> expected { { 2, "a" }, { 3, "a" }, { 3, "b" } };
    EXPECT_EQ(recorder.values(), expected);
}

TEST(CombineLatest, FourInputsWithAResultSelectorInTheOrderOfTheInputs)
{
    rx::BehaviorRelay<std::string> range("today");
    rx::PublishSubject<rx::Unit> becameKey;
    rx::BehaviorRelay<int> hourShift(0);
    rx::PublishSubject<rx::Unit> reload;
    int made = 0;
    auto holder = rx::combineLatest(range.asObservable(), becameKey.asObservable().startWith(rx::unit),
        hourShift.asObservable(), reload.asObservable().startWith(rx::unit),
        [&](std::string const& r, rx::Unit, int shift, rx::Unit) {
            ++made;
            return r + "+" + std::to_string(shift);
        });
    RxRecorder<std::string> recorder(holder);
    EXPECT_EQ(recorder.takeValues(), std::vector<std::string> { "today+0" });
    hourShift.accept(4);
    becameKey.onNext(rx::unit);
    reload.onNext(rx::unit);
    range.accept("yesterday");
    EXPECT_EQ(recorder.values(), (std::vector<std::string> { "today+4", "today+4", "today+4", "yesterday+4" }));
    EXPECT_EQ(made, 5);
}

TEST(CombineLatest, Ends)
{
    struct Case {
        char const* name;
        bool firstEmits;
        bool failSecond;
        bool completeSecond;
        bool completed;
        bool failed;
    };
    Case const cases[] {
        { "one input completes after emitting: goes on", true, false, false, false, false },
        { "an input completes without emitting: completes", false, false, false, true, false },
        { "all inputs complete: completes", true, false, true, true, false },
        { "an input fails: fails", true, true, false, false, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        rx::PublishSubject<int> first;
        rx::PublishSubject<int> second;
        RxRecorder<std::tuple<int, int>> recorder(rx::combineLatest(first.asObservable(), second.asObservable()));
        second.onNext(0);
        if (c.firstEmits)
            first.onNext(1);
        first.onCompleted();
        if (c.failSecond)
            second.onError(Error("broken"));
        if (c.completeSecond)
            second.onCompleted();
        EXPECT_EQ(recorder.isCompleted(), c.completed);
        EXPECT_EQ(recorder.error().has_value(), c.failed);
        if (c.completed || c.failed) {
            EXPECT_FALSE(second.hasObservers());
        }
    }
}

TEST(CombineLatest, AnObserverMayAcceptIntoAnInput)
{
    rx::BehaviorRelay<int> a(1);
    rx::BehaviorRelay<int> b(10);
    std::vector<int> sums;
    auto subscription = rx::combineLatest(a.asObservable(), b.asObservable(), [](int x, int y) { return x + y; })
                            .subscribe([&](int sum) {
                                sums.push_back(sum);
                                if (sum == 12)
                                    a.accept(5);
                            });
    a.accept(2);
    EXPECT_EQ(sums, (std::vector<int> { 11, 12, 15 }));
}
