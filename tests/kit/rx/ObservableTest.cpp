#include "kit/rx/Observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/CombineLatest.h"
#include "kit/rx/PublishSubject.h"
#include "kit/testing/RxRecorder.h"

using kit::Error;
using kit::testing::RxRecorder;
namespace rx = kit::rx;

namespace {

struct Range {
    double start = 0;
    double end = 0;
    std::string label;
    bool operator==(Range const&) const = default;
};

}

TEST(Observable, CreateDeliversUntilTheEndAndThenLetsGoOfItsSource)
{
    int disposed = 0;
    auto source = rx::Observable<int>::create([&](rx::Observer<int> const& observer) {
        observer.onNext(1);
        observer.onCompleted();
        // Outside the grammar: must not reach the subscriber.
        observer.onNext(2);
        observer.onError(Error("late"));
        return rx::Disposable([&] { ++disposed; });
    });
    RxRecorder<int> recorder(source);
    EXPECT_EQ(recorder.values(), std::vector<int> { 1 });
    EXPECT_TRUE(recorder.isCompleted());
    EXPECT_FALSE(recorder.error());
    EXPECT_EQ(disposed, 1);
    recorder.dispose();
    EXPECT_EQ(disposed, 1);
}

TEST(Observable, DisposingStopsDeliveryAndEndsTheSourceOnce)
{
    rx::PublishSubject<int> subject;
    RxRecorder<int> recorder(subject.asObservable().map([](int v) { return v * 2; }));
    subject.onNext(1);
    recorder.dispose();
    recorder.dispose();
    subject.onNext(2);
    EXPECT_EQ(recorder.values(), std::vector<int> { 2 });
    EXPECT_FALSE(subject.hasObservers());
}

TEST(Observable, MapFilterAndCompactMapChainTopDown)
{
    auto chain = rx::of(1, 2, 3, 4, 5, 6)
                     .filter([](int v) { return v % 2 == 1; })
                     .map([](int v) { return std::to_string(v * 10); })
                     .compactMap([](std::string const& s) -> std::optional<std::size_t> {
                         if (s == "30")
                             return std::nullopt;
                         return s.size();
                     });
    RxRecorder<std::size_t> recorder(chain);
    EXPECT_EQ(recorder.values(), (std::vector<std::size_t> { 2, 2 }));
    EXPECT_TRUE(recorder.isCompleted());
}

TEST(Observable, MapTakesMemberPointers)
{
    RxRecorder<std::string> recorder(rx::of(Range { 0, 1, "a" }, Range { 1, 2, "b" }).map(&Range::label));
    EXPECT_EQ(recorder.values(), (std::vector<std::string> { "a", "b" }));
}

TEST(Observable, DistinctUntilChangedDropsOnlyConsecutiveRepeats)
{
    RxRecorder<int> recorder(rx::of(1, 1, 2, 2, 2, 1, 3, 3).distinctUntilChanged());
    EXPECT_EQ(recorder.values(), (std::vector<int> { 1, 2, 1, 3 }));
}

TEST(Observable, DistinctUntilChangedWithComparatorOrKey)
{
    auto sameSpan = [](Range const& a, Range const& b) { return a.start == b.start && a.end == b.end; };
    auto ranges = rx::of(Range { 0, 1, "a" }, Range { 0, 1, "b" }, Range { 0, 2, "c" }, Range { 0, 2, "d" }, Range { 0, 1, "e" });

    RxRecorder<std::string> byComparator(ranges.distinctUntilChanged(sameSpan).map(&Range::label));
    EXPECT_EQ(byComparator.values(), (std::vector<std::string> { "a", "c", "e" }));

    RxRecorder<std::string> byKey(ranges.distinctUntilChanged([](Range const& r) { return r.end; }).map(&Range::label));
    EXPECT_EQ(byKey.values(), (std::vector<std::string> { "a", "c", "e" }));
}

TEST(Observable, StartWithEmitsItsValuesFirstInOrder)
{
    rx::PublishSubject<int> subject;
    RxRecorder<int> recorder(subject.asObservable().startWith(7, 8));
    EXPECT_EQ(recorder.values(), (std::vector<int> { 7, 8 }));
    subject.onNext(9);
    EXPECT_EQ(recorder.values(), (std::vector<int> { 7, 8, 9 }));
}

TEST(Observable, TakeCompletesAfterTheCountAndLetsGoOfTheSource)
{
    rx::BehaviorRelay<int> relay(1);
    RxRecorder<int> recorder(relay.asObservable().take(2));
    relay.accept(2);
    EXPECT_EQ(recorder.values(), (std::vector<int> { 1, 2 }));
    EXPECT_TRUE(recorder.isCompleted());
    EXPECT_FALSE(relay.hasObservers());
    relay.accept(3);
    EXPECT_EQ(recorder.values().size(), 2u);

    bool subscribed = false;
    auto source = rx::Observable<int>::create([&](rx::Observer<int> const&) {
        subscribed = true;
        return rx::Disposable();
    });
    RxRecorder<int> none(source.take(0));
    EXPECT_TRUE(none.isCompleted());
    EXPECT_FALSE(subscribed);
}

TEST(Observable, TakeCountsElementsSentFromInsideTheObserver)
{
    rx::PublishSubject<int> subject;
    std::vector<int> seen;
    auto subscription = subject.asObservable().take(2).subscribe([&](int v) {
        seen.push_back(v);
        subject.onNext(v + 1);
    });
    subject.onNext(1);
    EXPECT_EQ(seen, (std::vector<int> { 1, 2 }));
}

TEST(Observable, SkipDropsTheFirstElements)
{
    RxRecorder<int> recorder(rx::of(1, 2, 3, 4).skip(2));
    EXPECT_EQ(recorder.values(), (std::vector<int> { 3, 4 }));
    EXPECT_TRUE(recorder.isCompleted());
}

TEST(Observable, CatchAndReturnReplacesAFailureWithOneElement)
{
    rx::PublishSubject<int> subject;
    RxRecorder<int> recorder(subject.asObservable().catchAndReturn(0));
    subject.onNext(4);
    subject.onError(Error("broken"));
    EXPECT_EQ(recorder.values(), (std::vector<int> { 4, 0 }));
    EXPECT_TRUE(recorder.isCompleted());
    EXPECT_FALSE(recorder.error());
}

TEST(Observable, ErrorsReachTheSubscriberThroughOperators)
{
    RxRecorder<int> recorder(rx::error<int>(Error("no data", 3)).map([](int v) { return v; }).filter([](int) { return true; }));
    ASSERT_TRUE(recorder.error());
    EXPECT_EQ(recorder.error()->message, "no data");
    EXPECT_EQ(recorder.error()->code, 3);
    EXPECT_FALSE(recorder.isCompleted());
}

TEST(Observable, CreationFunctions)
{
    RxRecorder<int> just(rx::just(5));
    EXPECT_EQ(just.values(), std::vector<int> { 5 });
    EXPECT_TRUE(just.isCompleted());

    RxRecorder<std::string> from(rx::from(std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(from.values(), (std::vector<std::string> { "a", "b" }));
    EXPECT_TRUE(from.isCompleted());

    RxRecorder<int> empty(rx::empty<int>());
    EXPECT_TRUE(empty.values().empty());
    EXPECT_TRUE(empty.isCompleted());

    RxRecorder<int> never(rx::never<int>());
    RxRecorder<int> defaulted { rx::Observable<int>() };
    EXPECT_FALSE(never.isTerminated());
    EXPECT_FALSE(defaulted.isTerminated());
}

TEST(Observable, FlatMapLatestDropsThePreviousInnerStream)
{
    rx::PublishSubject<int> outer;
    std::vector<rx::PublishSubject<std::string>> inners(2);
    RxRecorder<std::string> recorder(outer.asObservable().flatMapLatest([&](int i) { return inners[i].asObservable(); }));

    outer.onNext(0);
    inners[0].onNext("a1");
    outer.onNext(1);
    EXPECT_FALSE(inners[0].hasObservers());
    inners[0].onNext("a2");
    inners[1].onNext("b1");
    EXPECT_EQ(recorder.values(), (std::vector<std::string> { "a1", "b1" }));

    // The outer end waits for the current inner stream.
    outer.onCompleted();
    EXPECT_FALSE(recorder.isCompleted());
    inners[1].onCompleted();
    EXPECT_TRUE(recorder.isCompleted());
}

TEST(Observable, FlatMapLatestSwitchesToARelayAtOnce)
{
    rx::BehaviorRelay<int> layout(0);
    std::vector<rx::BehaviorRelay<double>> durations { rx::BehaviorRelay<double>(1.5), rx::BehaviorRelay<double>(2.5) };
    RxRecorder<double> recorder(layout.asObservable().flatMapLatest([&](int i) { return durations[i].asObservable(); }));
    layout.accept(1);
    durations[0].accept(9);
    durations[1].accept(3.5);
    EXPECT_EQ(recorder.values(), (std::vector<double> { 1.5, 2.5, 3.5 }));
}

TEST(Observable, FlatMapMergesEveryInnerStreamAndEndsWhenAllHave)
{
    rx::PublishSubject<int> outer;
    std::vector<rx::PublishSubject<int>> inners(2);
    RxRecorder<int> recorder(outer.asObservable().flatMap([&](int i) { return inners[i].asObservable(); }));
    outer.onNext(0);
    outer.onNext(1);
    inners[0].onNext(10);
    inners[1].onNext(20);
    inners[0].onNext(11);
    outer.onCompleted();
    inners[0].onCompleted();
    EXPECT_FALSE(recorder.isCompleted());
    inners[1].onCompleted();
    EXPECT_EQ(recorder.values(), (std::vector<int> { 10, 20, 11 }));
    EXPECT_TRUE(recorder.isCompleted());
}

TEST(Observable, FlatMapFailsWithAnInnerFailureAndEndsTheOthers)
{
    rx::PublishSubject<int> outer;
    std::vector<rx::PublishSubject<int>> inners(2);
    RxRecorder<int> recorder(outer.asObservable().flatMap([&](int i) { return inners[i].asObservable(); }));
    outer.onNext(0);
    outer.onNext(1);
    inners[1].onError(Error("inner"));
    ASSERT_TRUE(recorder.error());
    EXPECT_FALSE(inners[0].hasObservers());
    EXPECT_FALSE(outer.hasObservers());
}

TEST(Observable, WithLatestFromPairsEachElementWithTheOthersLatest)
{
    rx::PublishSubject<int> clicks;
    rx::PublishSubject<std::string> text;
    RxRecorder<std::string> latest(clicks.asObservable().withLatestFrom(text.asObservable()));
    RxRecorder<std::string> combined(clicks.asObservable().withLatestFrom(
        text.asObservable(), [](int click, std::string const& t) { return t + std::to_string(click); }));
    clicks.onNext(1);
    text.onNext("a");
    text.onNext("b");
    clicks.onNext(2);
    clicks.onNext(3);
    EXPECT_EQ(latest.values(), (std::vector<std::string> { "b", "b" }));
    EXPECT_EQ(combined.values(), (std::vector<std::string> { "b2", "b3" }));
}

namespace {

std::string makeQuery(std::tuple<int, std::string> const& input)
{
    return std::to_string(std::get<0>(input)) + ":" + std::get<1>(input);
}

// An owner whose chain holds it weakly and ends with its bag.
class Reloader : public std::enable_shared_from_this<Reloader> {
public:
    void bind(rx::BehaviorRelay<int> const& day, rx::BehaviorRelay<std::string> const& search)
    {
        rx::combineLatest(day.asObservable(), search.asObservable())
            .map(&makeQuery)
            .distinctUntilChanged()
            .observeOn(rx::MainScheduler::instance())
            .subscribe([weak = weak_from_this()](std::string const& query) {
                if (auto self = weak.lock())
                    self->queries.push_back(query);
            })
            .disposedBy(m_disposeBag);
    }

    std::vector<std::string> queries;

private:
    rx::DisposeBag m_disposeBag;
};

}

TEST(Observable, AChainHoldsItsOwnerWeaklyAndEndsWithTheOwnersBag)
{
    rx::BehaviorRelay<int> day(1);
    rx::BehaviorRelay<std::string> search("");
    auto reloader = std::make_shared<Reloader>();
    reloader->bind(day, search);
    search.accept("");
    search.accept("a");
    day.accept(2);
    EXPECT_EQ(reloader->queries, (std::vector<std::string> { "1:", "1:a", "2:a" }));

    std::weak_ptr<Reloader> weak = reloader;
    reloader.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(day.hasObservers());
    EXPECT_FALSE(search.hasObservers());
}
