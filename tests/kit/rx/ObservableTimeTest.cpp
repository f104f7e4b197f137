#include "kit/rx/Observable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/rx/PublishSubject.h"
#include "kit/testing/ManualClock.h"

using kit::Error;
namespace rx = kit::rx;

namespace {

// Records each element with the time it arrived, in seconds since the fixture started.
class ObservableTime : public ::testing::Test {
protected:
    using Timed = std::vector<std::pair<int, double>>;

    void record(rx::Observable<int> const& stream)
    {
        m_subscription.dispose();
        m_subscription = stream.subscribe([this](int v) { received.emplace_back(v, elapsed()); },
            [this](Error const&) { failedAt = elapsed(); }, [this] { completedAt = elapsed(); });
    }
    // Sends each element at its own time, then lets the clock run to `until`.
    void sendAt(std::vector<std::pair<int, double>> const& elements, double until)
    {
        for (auto const& [value, at] : elements) {
            clock.advance(at - elapsed());
            subject.onNext(value);
        }
        clock.advance(until - elapsed());
    }
    double elapsed() const { return clock.uptime() - m_start; }

    kit::testing::ManualClock clock;
    rx::PublishSubject<int> subject;
    Timed received;
    double completedAt = -1;
    double failedAt = -1;

private:
    double m_start = clock.uptime();
    rx::Disposable m_subscription;

public:
    ~ObservableTime() override { m_subscription.dispose(); }
};

}

TEST_F(ObservableTime, DelayShiftsEveryElementAndTheEndButNotAFailure)
{
    record(subject.asObservable().delay(1));
    sendAt({ { 1, 0 }, { 2, 0.25 } }, 0.5);
    subject.onCompleted();
    EXPECT_TRUE(received.empty());
    clock.advance(2);
    EXPECT_EQ(received, (Timed { { 1, 1 }, { 2, 1.25 } }));
    EXPECT_EQ(completedAt, 1.5);

    rx::PublishSubject<int> failing;
    received.clear();
    record(failing.asObservable().delay(1));
    failing.onNext(3);
    clock.advance(0.5);
    failing.onError(Error("broken"));
    EXPECT_EQ(failedAt, 3);
    clock.advance(2);
    EXPECT_TRUE(received.empty());
}

TEST_F(ObservableTime, DisposingADelayCancelsWhatIsPending)
{
    int count = 0;
    auto subscription = subject.asObservable().delay(1).subscribe([&](int) { ++count; });
    subject.onNext(1);
    subscription.dispose();
    clock.advance(2);
    EXPECT_EQ(count, 0);
}

TEST_F(ObservableTime, DebounceWaitsForAQuietPeriodAndFlushesOnCompletion)
{
    record(subject.asObservable().debounce(0.5));
    sendAt({ { 1, 0 }, { 2, 0.25 }, { 3, 0.5 }, { 4, 1.5 }, { 5, 1.75 } }, 1.875);
    EXPECT_EQ(received, (Timed { { 3, 1 } }));
    subject.onCompleted();
    EXPECT_EQ(received, (Timed { { 3, 1 }, { 5, 1.875 } }));
    EXPECT_EQ(completedAt, 1.875);
    clock.advance(1);
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(ObservableTime, Throttle)
{
    struct Case {
        char const* name;
        rx::ThrottleMode mode;
        Timed expected;
    };
    Case const cases[] {
        { "latest: the last of a window goes out at its end", rx::ThrottleMode::Latest,
            { { 1, 0 }, { 3, 0.5 }, { 4, 1.0 }, { 5, 2.0 } } },
        { "leading only: the rest of a window is dropped", rx::ThrottleMode::LeadingOnly,
            { { 1, 0 }, { 4, 0.75 }, { 5, 2.0 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        record(subject.asObservable().throttle(0.5, c.mode));
        double base = elapsed();
        std::vector<std::pair<int, double>> elements { { 1, 0 }, { 2, 0.125 }, { 3, 0.25 }, { 4, 0.75 }, { 5, 2.0 } };
        for (auto& element : elements)
            element.second += base;
        sendAt(elements, base + 3);
        for (auto& element : received)
            element.second -= base;
        EXPECT_EQ(received, c.expected);
    }
}

TEST_F(ObservableTime, ThrottleCompletesAfterTheLastElementOfTheWindow)
{
    record(subject.asObservable().throttle(1));
    subject.onNext(1);
    subject.onNext(2);
    subject.onCompleted();
    EXPECT_EQ(completedAt, -1);
    clock.advance(1);
    EXPECT_EQ(received, (Timed { { 1, 0 }, { 2, 1 } }));
    EXPECT_EQ(completedAt, 1);
}

TEST_F(ObservableTime, AnElementSentFromInsideTheObserverFallsIntoTheThrottleWindow)
{
    // A source that calls straight back in, with no subject to queue the element.
    rx::Observer<int> sink;
    auto source = rx::Observable<int>::create([&](rx::Observer<int> const& observer) {
        sink = observer;
        return rx::Disposable();
    });
    auto subscription = source.throttle(1).subscribe([&](int v) {
        received.emplace_back(v, elapsed());
        if (v == 1)
            sink.onNext(2);
    });
    sink.onNext(1);
    clock.advance(1);
    EXPECT_EQ(received, (Timed { { 1, 0 }, { 2, 1 } }));
    subscription.dispose();
}
