#include "kit/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/DisposeBag.h"

using kit::Notification;
using kit::NotificationCenter;

TEST(NotificationCenter, DeliversSynchronouslyInTheOrderObserversWereAdded)
{
    NotificationCenter center;
    std::vector<std::string> heard;
    kit::DisposeBag bag;
    center.addObserver("N", [&](Notification const&) { heard.push_back("a"); }).disposedBy(bag);
    center.addObserver("", [&](Notification const& n) { heard.push_back("all:" + n.name); }).disposedBy(bag);
    center.addObserver("N", [&](Notification const& n) { heard.push_back("b:" + n.userInfo["k"].asText().value_or("")); }).disposedBy(bag);
    center.post("N", nullptr, kit::Value(kit::Value::Dictionary { { "k", "v" } }));
    center.post("Other");
    EXPECT_EQ(heard, (std::vector<std::string> { "a", "all:N", "b:v", "all:Other" }));
}

TEST(NotificationCenter, HandlesOwnersAndSendersLimitDelivery)
{
    NotificationCenter center;
    int owner = 0, senderA = 0, senderB = 0;
    int byOwner = 0, fromA = 0, byToken = 0;
    kit::DisposeBag bag;
    center.addObserver("X", [&](Notification const&) { ++byOwner; }, nullptr, &owner).disposedBy(bag);
    center.addObserver("Y", [&](Notification const&) { ++byOwner; }, nullptr, &owner).disposedBy(bag);
    center.addObserver("X", [&](Notification const&) { ++fromA; }, &senderA).disposedBy(bag);
    auto t4 = center.addObserver("X", [&](Notification const&) { ++byToken; });
    t4.disposedBy(bag);
    center.post("X", &senderA);
    center.post("X", &senderB);
    center.post("Y");
    EXPECT_EQ(byOwner, 3);
    EXPECT_EQ(fromA, 1);
    EXPECT_EQ(byToken, 2);

    center.removeObserver(&owner);
    t4.dispose();
    center.post("X", &senderA);
    center.post("Y");
    EXPECT_EQ(byOwner, 3);
    EXPECT_EQ(byToken, 2);
    EXPECT_EQ(fromA, 2);
    EXPECT_EQ(center.observerCountForTesting(), 1u);
}

TEST(NotificationCenter, TheBagEndsTheObservationAndADroppedHandleDoesNot)
{
    NotificationCenter center;
    int inBag = 0, dropped = 0;
    {
        kit::DisposeBag bag;
        center.addObserver("N", [&](Notification const&) { ++inBag; }).disposedBy(bag);
        { auto handle = center.addObserver("N", [&](Notification const&) { ++dropped; }); }
        center.post("N");
    }
    center.post("N");
    EXPECT_EQ(inBag, 1);
    EXPECT_EQ(dropped, 2);
    EXPECT_EQ(center.observerCountForTesting(), 1u);
}

TEST(NotificationCenter, AHandleOutlivingItsCentreDisposesSafely)
{
    kit::Disposable handle;
    {
        NotificationCenter center;
        handle = center.addObserver("N", [](Notification const&) { });
    }
    EXPECT_FALSE(handle.isDisposed());
    handle.dispose();
    EXPECT_TRUE(handle.isDisposed());
}

TEST(NotificationCenter, ObserversChangedDuringDeliveryTakeEffectSafely)
{
    NotificationCenter center;
    std::vector<std::string> heard;
    kit::DisposeBag bag;
    kit::Disposable second, late;
    center.addObserver("N", [&](Notification const&) {
        heard.push_back("first");
        second.dispose();
        if (late.isDisposed()) {
            late = center.addObserver("N", [&](Notification const&) { heard.push_back("late"); });
            late.disposedBy(bag);
        }
    }).disposedBy(bag);
    second = center.addObserver("N", [&](Notification const&) { heard.push_back("second"); });
    second.disposedBy(bag);
    center.post("N");
    EXPECT_EQ(heard, (std::vector<std::string> { "first" }));
    center.post("N");
    EXPECT_EQ(heard, (std::vector<std::string> { "first", "first", "late" }));
}

TEST(DistributedNotificationCenter, DeliversLocallyAndHandsPostsToTheTransport)
{
    struct Recorder : kit::DistributedNotificationCenter::Transport {
        std::vector<std::string> sent;
        void send(Notification const& n) override { sent.push_back(n.name + "/" + n.object); }
    };
    kit::DistributedNotificationCenter center;
    auto transport = std::make_shared<Recorder>();
    center.setTransport(transport);
    std::vector<std::string> heard;
    kit::DisposeBag bag;
    center.addObserver("Changed", [&](Notification const& n) { heard.push_back(n.object); }).disposedBy(bag);
    center.postDistributed("Changed", "info.quenfold.MoviraHelper");
    center.receiveFromOtherProcess(Notification { .name = "Changed", .sender = nullptr, .userInfo = {}, .object = "other" });
    EXPECT_EQ(heard, (std::vector<std::string> { "info.quenfold.MoviraHelper", "other" }));
    EXPECT_EQ(transport->sent, std::vector<std::string> { "Changed/info.quenfold.MoviraHelper" });
}
