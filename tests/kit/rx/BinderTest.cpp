#include "kit/rx/Binder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/rx/ControlProperty.h"
#include "kit/rx/DisposeBag.h"
#include "kit/rx/PublishSubject.h"
#include "kit/testing/ManualClock.h"

namespace rx = kit::rx;

namespace {

struct Label {
    std::vector<int> shown;
    std::vector<bool> onMainThread;
};

rx::Binder<int> showing(std::shared_ptr<Label> const& label)
{
    return rx::Binder<int>(std::weak_ptr<Label>(label), [](Label& target, int const& value) {
        target.shown.push_back(value);
        target.onMainThread.push_back(kit::isMainThread());
    });
}

}

TEST(Binder, AppliesAtOnceOnTheMainThreadAndOnTheMainLoopFromElsewhere)
{
    kit::testing::ManualClock clock;
    auto label = std::make_shared<Label>();
    rx::PublishSubject<int> subject;
    rx::DisposeBag bag;
    subject.asObservable().bind(showing(label)).disposedBy(bag);

    subject.onNext(1);
    EXPECT_EQ(label->shown, std::vector<int> { 1 });
    std::thread worker([&] { subject.onNext(2); });
    worker.join();
    EXPECT_EQ(label->shown, std::vector<int> { 1 });
    clock.runUntilIdle();
    EXPECT_EQ(label->shown, (std::vector<int> { 1, 2 }));
    EXPECT_EQ(label->onMainThread, (std::vector<bool> { true, true }));
}

TEST(Binder, HoldsItsTargetWeaklyAndDoesNothingOnceItIsGone)
{
    kit::testing::ManualClock clock;
    auto label = std::make_shared<Label>();
    std::weak_ptr<Label> watched = label;
    rx::PublishSubject<int> subject;
    rx::DisposeBag bag;
    subject.asObservable().bind(showing(label)).disposedBy(bag);
    std::thread worker([&] { subject.onNext(1); });
    worker.join();
    label.reset();
    EXPECT_TRUE(watched.expired()) << "neither the binding nor the queued element keeps the target";
    clock.runUntilIdle();
    subject.onNext(2);
}

TEST(BinderDeathTest, AFailingStreamBoundToAViewIsAProgrammingError)
{
    auto label = std::make_shared<Label>();
    rx::PublishSubject<int> subject;
    rx::DisposeBag bag;
    subject.asObservable().bind(showing(label)).disposedBy(bag);
    EXPECT_DEATH(subject.onError(kit::Error("lost the database")), "lost the database");
}
