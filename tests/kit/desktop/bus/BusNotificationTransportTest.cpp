#include "kit/desktop/bus/BusNotificationTransport.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <thread>

#include "kit/desktop/bus/BusNotificationCodec.h"
#include "kit/desktop/bus/BusObject.h"
#include "kit/desktop/bus/SingleInstance.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/DisposeBag.h"
#include "tests/kit/desktop/bus/BusTestSupport.h"
#include "tests/kit/desktop/bus/RichUserInfo.h"

namespace {

using bus_testing::PrivateSessionBus;

struct Heard {
    kit::Notification notification;
    bool onMainThread = false;
};

// This process on a private bus of its own, with its transport on a centre of the test's own.
class BusNotificationTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PRIVATE_BUS(m_bus);
        m_connection = bus_testing::connectCenter(m_bus, m_center);
        ASSERT_TRUE(m_connection);
        m_center.addObserver("", [this](kit::Notification const& notification) {
            m_heard.push_back({ notification, kit::isMainThread() });
        }).disposedBy(m_bag);
    }

    void TearDown() override
    {
        m_center.setTransport(nullptr);
        kit::RunLoop::main().removeAllWorkForTesting();
    }

    std::vector<std::string> heardNames() const
    {
        std::vector<std::string> names;
        for (auto const& heard : m_heard)
            names.push_back(heard.notification.name);
        return names;
    }

    bool heard(std::string const& name) const
    {
        auto names = heardNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    PrivateSessionBus m_bus;
    bus_testing::Peers m_peers;
    std::shared_ptr<kit::SessionBus> m_connection;
    kit::DistributedNotificationCenter m_center;
    std::vector<Heard> m_heard;
    kit::DisposeBag m_bag;
};

TEST_F(BusNotificationTransportTest, APostArrivesInTheOtherProcessOnceEqualAndOnItsMainThreadAndOnceHere)
{
    auto peer = m_peers.start(m_bus, {});
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return bus_testing::hasLine(*peer, "ready"); })) << peer->standardError();
    m_center.postDistributed("Rich", "tester", bus_testing::richUserInfo());
    m_center.postDistributed("Done", "tester");
    // It ends on our "Done".
    ASSERT_TRUE(peer->waitUntilExit(20)) << peer->standardOutput();
    auto expected = "Rich\ttester\t" + bus_testing::oneLineJSON(bus_testing::richUserInfo()) + "\tmain";
    EXPECT_EQ(bus_testing::outputLines(*peer), (std::vector<std::string> { "ready", expected, "Done\ttester\tnull\tmain" }));
    // Our own signals come back from the bus before anything the peer sends after them.
    auto echo = m_peers.start(m_bus, { "post", "Echo" });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return heard("Echo"); }));
    EXPECT_EQ(heardNames(), (std::vector<std::string> { "Rich", "Done", "Echo" }));
}

TEST_F(BusNotificationTransportTest, APostOfAnotherProcessArrivesEqualOnTheMainThread)
{
    auto peer = m_peers.start(m_bus, { "post-rich" });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return heard("Rich"); })) << peer->standardError();
    ASSERT_EQ(m_heard.size(), 1u);
    EXPECT_EQ(m_heard[0].notification.userInfo, bus_testing::richUserInfo());
    EXPECT_EQ(m_heard[0].notification.object, "peer");
    EXPECT_TRUE(m_heard[0].onMainThread);
}

TEST_F(BusNotificationTransportTest, TenThousandSignalsArriveInOrderEachOnceWhileTheLoopKeepsServingTicks)
{
    constexpr int kCount = 10000;
    // A tick every millisecond, as a timer of the program would run, counted where the
    // notifications arrive.
    std::vector<int> ticksAtArrival;
    int ticks = 0;
    std::function<void()> tick = [&] {
        ++ticks;
        kit::MainQueue::asyncAfter(0.001, tick);
    };
    kit::MainQueue::async(tick);
    kit::DisposeBag bag;
    m_center.addObserver("Numbered", [&](kit::Notification const&) { ticksAtArrival.push_back(ticks); }).disposedBy(bag);
    auto peer = m_peers.start(m_bus, { "post-numbered", std::to_string(kCount) });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return heard("Done"); }, 60)) << peer->standardError();
    std::vector<long long> indices;
    for (auto const& heard : m_heard) {
        if (heard.notification.name == "Numbered")
            indices.push_back(heard.notification.userInfo["index"].asInteger().value_or(-1));
    }
    ASSERT_EQ(indices.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(indices[i], i) << "out of order or twice";
    // The loop ran ticks between the rounds of signals, not only before and after them.
    EXPECT_GT(ticksAtArrival.back(), ticksAtArrival.front());
}

// Sends a signal of our interface with whatever body `append` puts in, from a second connection.
void sendRawSignal(kit::SessionBus& client, std::function<void(sd_bus_message*)> const& append)
{
    sd_bus_message* raw = nullptr;
    ASSERT_GE(sd_bus_message_new_signal(client.bus(), &raw, kit::BusNotificationCodec::kPath, kit::BusNotificationCodec::kInterface,
                  kit::BusNotificationCodec::kMember),
        0);
    kit::BusMessage message(raw);
    append(message.get());
    ASSERT_GE(sd_bus_send(client.bus(), message.get(), nullptr), 0);
}

TEST_F(BusNotificationTransportTest, MalformedSignalsAreLoggedAndDroppedAndTheBusIsStillServed)
{
    bus_testing::LogRecorder log;
    auto opened = kit::SessionBus::open();
    ASSERT_TRUE(opened.ok());
    auto client = opened.value();
    std::string huge(kit::BusNotificationCodec::kMaximumMessageSize, 'x');
    struct Case {
        char const* name;
        std::function<void(sd_bus_message*)> append;
        char const* logged;
    };
    std::vector<Case> cases {
        { "no body", [](sd_bus_message*) { }, "the signature is \"\"" },
        { "one text", [](sd_bus_message* m) { sd_bus_message_append(m, "s", "A"); }, "the signature is \"s\"" },
        { "a number for the user info", [](sd_bus_message* m) { sd_bus_message_append(m, "ssi", "A", "", 3); }, "the signature is \"ssi\"" },
        { "JSON that does not decode", [](sd_bus_message* m) { sd_bus_message_append(m, "sss", "A", "", "{\"a\":"); }, "does not decode" },
        { "a tag that does not decode", [](sd_bus_message* m) { sd_bus_message_append(m, "sss", "A", "", "{\"d\":{\"$date\":\"x\"}}"); },
            "does not decode" },
        { "a list for the user info", [](sd_bus_message* m) { sd_bus_message_append(m, "sss", "A", "", "[1,2]"); }, "is not a dictionary" },
        { "a text for the user info", [](sd_bus_message* m) { sd_bus_message_append(m, "sss", "A", "", "\"t\""); }, "is not a dictionary" },
        { "no name", [](sd_bus_message* m) { sd_bus_message_append(m, "sss", "", "", "null"); }, "has no name" },
        { "more than 1 MiB", [&](sd_bus_message* m) { sd_bus_message_append(m, "sss", "A", huge.c_str(), "null"); }, "larger than" },
        { "nested too deep", [](sd_bus_message* m) { sd_bus_message_append(m, "sss", "A", "", (std::string(600, '[') + std::string(600, ']')).c_str()); },
            "nested more than" },
    };
    for (auto const& c : cases)
        sendRawSignal(*client, c.append);
    client->flush();
    m_center.postDistributed("Unused", "");
    auto peer = m_peers.start(m_bus, { "post", "After" });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return heard("After"); }));
    EXPECT_EQ(heardNames(), (std::vector<std::string> { "Unused", "After" }));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(log.countContaining(c.logged), 1u);
    }
    EXPECT_EQ(log.countContaining("Refused a notification from " + client->uniqueName() + " (user " + std::to_string(geteuid()) + ")"), cases.size());
}

TEST_F(BusNotificationTransportTest, AnotherUsersNotificationAndMethodCallAreRefusedAndLogged)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run the other user's program (runuser)";
    if (access("/usr/sbin/runuser", X_OK) != 0 && access("/sbin/runuser", X_OK) != 0)
        GTEST_SKIP() << "runuser is not installed";
    PrivateSessionBus shared(true);
    SKIP_WITHOUT_PRIVATE_BUS(shared);
    shared.enter();
    auto opened = kit::SessionBus::open();
    ASSERT_TRUE(opened.ok());
    auto connection = opened.value();
    kit::DistributedNotificationCenter center;
    auto transport = kit::BusNotificationTransport::make(connection, center);
    ASSERT_TRUE(transport.ok());
    center.setTransport(transport.value());
    std::vector<std::string> heardHere;
    kit::DisposeBag bag;
    center.addObserver("", [&](kit::Notification const& n) { heardHere.push_back(n.name); }).disposedBy(bag);
    int pauses = 0;
    auto object = kit::BusObject::serve(connection, kit::SingleInstance::kPath, kit::SingleInstance::kScriptingInterface,
        { kit::BusMethod { "PauseTracking", "d", "", [&](kit::Value::Array const&) -> kit::Result<kit::Value> {
              ++pauses;
              return kit::Value();
          } } });
    ASSERT_TRUE(object.ok());
    bus_testing::LogRecorder log;
    auto runuser = access("/usr/sbin/runuser", X_OK) == 0 ? "/usr/sbin/runuser" : "/sbin/runuser";
    bus_testing::Peers peers;
    auto intruder = peers.start(shared, { "post", "Intruder", "call", connection->uniqueName(), "PauseTracking", "60" },
        { runuser, "-u", "nobody", "--" });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return bus_testing::hasLine(*intruder, "ready"); })) << intruder->standardError();
    // It hears its own post, here it is refused; its call is refused too.
    EXPECT_EQ(bus_testing::outputLines(*intruder),
        (std::vector<std::string> { "Intruder\tpeer\tnull\tmain", kit::BusObject::kAccessDenied, "ready" }));
    // The same user's post after it arrives: the bus was served on, without the intruder's.
    auto friendly = peers.start(shared, { "post", "Friendly" });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return !heardHere.empty(); }));
    EXPECT_EQ(heardHere, std::vector<std::string> { "Friendly" });
    EXPECT_EQ(pauses, 0);
    auto nobody = " (user " + std::to_string(getpwnam("nobody") ? getpwnam("nobody")->pw_uid : 65534) + "): it comes from another user";
    EXPECT_EQ(log.countContaining("Refused a notification from"), 1u);
    EXPECT_EQ(log.countContaining("Refused a method call from"), 1u);
    EXPECT_EQ(log.countContaining(nobody), 2u) << (log.lines().empty() ? "" : log.lines().front());
    center.setTransport(nullptr);
}

}
