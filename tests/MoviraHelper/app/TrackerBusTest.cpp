#include "MoviraHelper/app/TrackerBus.h"

#include <gtest/gtest.h>

#include "TrackerTestSupport.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "tests/kit/desktop/bus/BusTestSupport.h"

using namespace tracker_testing;

namespace {

using bus_testing::PrivateSessionBus;

struct Reply {
    bool arrived = false;
    std::string text;
};

int recordReply(sd_bus_message* message, void* userData, sd_bus_error*)
{
    auto* reply = static_cast<Reply*>(userData);
    reply->arrived = true;
    auto const* error = sd_bus_message_get_error(message);
    reply->text = error ? error->name : "ok";
    return 0;
}

// The launched tracker on a private bus, and a client connection of the test calling it; both
// connections are served by the main loop, on the tracker's manual clock.
class TrackerBusTest : public TrackerTest {
protected:
    TrackerBusTest() { launch(); }

    void SetUp() override
    {
        SKIP_WITHOUT_PRIVATE_BUS(m_bus);
        m_bus.enter();
        m_instance = TrackerBus::start();
        ASSERT_EQ(m_instance->role(), kit::SingleInstance::Role::Owner);
        auto client = kit::SessionBus::open();
        ASSERT_TRUE(client.ok());
        m_client = client.value();
    }

    void TearDown() override { kit::DistributedNotificationCenter::defaultCenter().setTransport(nullptr); }

    Reply call(char const* member, std::function<void(sd_bus_message*)> const& append = {})
    {
        auto name = kit::SingleInstance::busName(MVHelper::kHelperBundleIdentifier);
        sd_bus_message* raw = nullptr;
        EXPECT_GE(sd_bus_message_new_method_call(m_client->bus(), &raw, name.c_str(), kit::SingleInstance::kPath,
                      kit::SingleInstance::kScriptingInterface, member),
            0);
        kit::BusMessage message(raw);
        if (append)
            append(message.get());
        Reply reply;
        EXPECT_GE(sd_bus_call_async(m_client->bus(), nullptr, message.get(), &recordReply, &reply, 0), 0);
        EXPECT_TRUE(PrivateSessionBus::waitUntil([&] { return reply.arrived; }));
        return reply;
    }

    static bool tracking() { return InfoLogger::sharedInstance()->shouldTrack(); }

    PrivateSessionBus m_bus;
    std::unique_ptr<kit::SingleInstance> m_instance;
    std::shared_ptr<kit::SessionBus> m_client;
};

TEST_F(TrackerBusTest, PausingThroughTheBusPausesTrackingAndResumesAfterTheSeconds)
{
    EXPECT_EQ(call(TrackerBus::kPauseTrackingMethod, [](sd_bus_message* m) { sd_bus_message_append(m, "d", 90.0); }).text, "ok");
    EXPECT_FALSE(tracking()) << "paused before the reply";
    m_clock.advance(89);
    EXPECT_FALSE(tracking());
    m_clock.advance(1.5);
    EXPECT_TRUE(tracking());

    EXPECT_EQ(call(TrackerBus::kPauseTrackingMethod, [](sd_bus_message* m) { sd_bus_message_append(m, "d", 0.0); }).text, "ok");
    m_clock.advance(3600);
    EXPECT_FALSE(tracking()) << "paused until resumed";
    EXPECT_EQ(call(TrackerBus::kResumeTrackingMethod).text, "ok");
    EXPECT_TRUE(tracking());
}

TEST_F(TrackerBusTest, AnUnknownMethodOrAWrongArgumentGetsAnErrorAndChangesNothing)
{
    bus_testing::LogRecorder log;
    EXPECT_EQ(call("PauseTrackingForever").text, kit::BusObject::kUnknownMethod);
    EXPECT_EQ(call(TrackerBus::kPauseTrackingMethod, [](sd_bus_message* m) { sd_bus_message_append(m, "s", "60"); }).text,
        kit::BusObject::kInvalidArgs);
    EXPECT_EQ(call(TrackerBus::kPauseTrackingMethod).text, kit::BusObject::kInvalidArgs);
    EXPECT_EQ(call(TrackerBus::kResumeTrackingMethod, [](sd_bus_message* m) { sd_bus_message_append(m, "d", 1.0); }).text,
        kit::BusObject::kInvalidArgs);
    EXPECT_TRUE(tracking());
    EXPECT_FALSE(delegate()->resumeTrackingTimer());
    EXPECT_EQ(log.countContaining("Refused a method call from " + m_client->uniqueName()), 4u);
}

}
