#include "kit/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kit::Notification;
using kit::NotificationCenter;

TEST(NotificationCenter, DeliversSynchronouslyInTheOrderObserversWereAdded)
{
    NotificationCenter center;
    std::vector<std::string> heard;
    auto a = center.addObserver("N", [&](Notification const&) { heard.push_back("a"); });
    auto all = center.addObserver("", [&](Notification const& n) { heard.push_back("all:" + n.name); });
    auto b = center.addObserver("N", [&](Notification const& n) { heard.push_back("b:" + n.userInfo["k"].asText().value_or("")); });
    center.post("N", nullptr, kit::Value(kit::Value::Dictionary { { "k", "v" } }));
    center.post("Other");
    EXPECT_EQ(heard, (std::vector<std::string> { "a", "all:N", "b:v", "all:Other" }));
}

TEST(NotificationCenter, TokensOwnersAndSendersLimitDelivery)
{
    NotificationCenter center;
    int owner = 0, senderA = 0, senderB = 0;
    int byOwner = 0, fromA = 0, byToken = 0;
    auto t1 = center.addObserver("X", [&](Notification const&) { ++byOwner; }, nullptr, &owner);
    auto t2 = center.addObserver("Y", [&](Notification const&) { ++byOwner; }, nullptr, &owner);
    auto t3 = center.addObserver("X", [&](Notification const&) { ++fromA; }, &senderA);
    auto t4 = center.addObserver("X", [&](Notification const&) { ++byToken; });
    center.post("X", &senderA);
    center.post("X", &senderB);
    center.post("Y");
    EXPECT_EQ(byOwner, 3);
    EXPECT_EQ(fromA, 1);
    EXPECT_EQ(byToken, 2);

    center.removeObserver(&owner);
    t4.reset();
    center.post("X", &senderA);
    center.post("Y");
    EXPECT_EQ(byOwner, 3);
    EXPECT_EQ(byToken, 2);
    EXPECT_EQ(fromA, 2);
    EXPECT_EQ(center.observerCountForTesting(), 1u);
}

TEST(NotificationCenter, DestroyedTokenRemovesItsObserver)
{
    NotificationCenter center;
    int count = 0;
    {
        auto token = center.addObserver("N", [&](Notification const&) { ++count; });
        center.post("N");
    }
    center.post("N");
    EXPECT_EQ(count, 1);
}

TEST(NotificationCenter, ObserversChangedDuringDeliveryTakeEffectSafely)
{
    NotificationCenter center;
    std::vector<std::string> heard;
    kit::ObserverToken second, late;
    auto first = center.addObserver("N", [&](Notification const&) {
        heard.push_back("first");
        second.reset();
        if (!late.isActive())
            late = center.addObserver("N", [&](Notification const&) { heard.push_back("late"); });
    });
    second = center.addObserver("N", [&](Notification const&) { heard.push_back("second"); });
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
    auto token = center.addObserver("Changed", [&](Notification const& n) { heard.push_back(n.object); });
    center.postDistributed("Changed", "info.quenfold.MoviraHelper");
    center.receiveFromOtherProcess(Notification { .name = "Changed", .sender = nullptr, .userInfo = {}, .object = "other" });
    EXPECT_EQ(heard, (std::vector<std::string> { "info.quenfold.MoviraHelper", "other" }));
    EXPECT_EQ(transport->sent, std::vector<std::string> { "Changed/info.quenfold.MoviraHelper" });
}
