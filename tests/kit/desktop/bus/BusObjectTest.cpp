#include "kit/desktop/bus/BusObject.h"

#include <gtest/gtest.h>

#include "kit/desktop/ScriptCommandRegistry.h"
#include "tests/kit/desktop/bus/BusTestSupport.h"

namespace {

using bus_testing::PrivateSessionBus;

// What a call's reply said: "ok", "ok <text>" or the error's name.
struct Reply {
    bool arrived = false;
    std::string text;
};

int recordReply(sd_bus_message* message, void* userData, sd_bus_error*)
{
    auto* reply = static_cast<Reply*>(userData);
    reply->arrived = true;
    if (auto const* error = sd_bus_message_get_error(message)) {
        reply->text = error->name;
        return 0;
    }
    char const* text = nullptr;
    reply->text = sd_bus_message_read_basic(message, 's', &text) > 0 ? std::string("ok ") + text : "ok";
    return 0;
}

class RecordingCommand final : public kit::ScriptCommand {
public:
    static inline std::vector<std::string> performed;
    kit::Value performDefaultImplementation() override
    {
        performed.push_back(argument("fors").description() + " " + directParameter().description());
        return {};
    }
};

// A server and a client connection of this process on a private bus, both served by the main loop.
class BusObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PRIVATE_BUS(m_bus);
        kit::RunLoop::main().removeAllWorkForTesting();
        kit::RunLoop::main().bindToCurrentThread();
        m_bus.enter();
        auto server = kit::SessionBus::open();
        auto client = kit::SessionBus::open();
        ASSERT_TRUE(server.ok() && client.ok());
        m_server = server.value();
        m_client = client.value();
        RecordingCommand::performed.clear();
        kit::ScriptCommandRegistry::shared().resetForTesting();
        kit::ScriptCommandRegistry::shared().registerCommand<RecordingCommand>("pause tracking");
        std::vector<kit::BusMethod> methods {
            kit::BusMethod::scriptCommand("PauseTracking", "d", "pause tracking", { "fors" }),
            kit::BusMethod::scriptCommand("Open", "s", "pause tracking", { "" }),
            kit::BusMethod { "Title", "", "s", [this](kit::Value::Array const&) -> kit::Result<kit::Value> {
                                ++m_titleReads;
                                return kit::Value("Work › Client A");
                            } },
            kit::BusMethod { "Broken", "", "", [](kit::Value::Array const&) -> kit::Result<kit::Value> { return kit::Error("it broke"); } },
        };
        auto object = kit::BusObject::serve(m_server, "/info/quenfold/Application", "info.quenfold.Scripting", std::move(methods));
        ASSERT_TRUE(object.ok());
        m_object = std::move(object).value();
    }

    void TearDown() override
    {
        kit::ScriptCommandRegistry::shared().resetForTesting();
        kit::RunLoop::main().removeAllWorkForTesting();
    }

    // Calls a method of the server from the client, the arguments appended by `append`.
    Reply call(char const* member, std::function<void(sd_bus_message*)> const& append = {}, char const* interface = "info.quenfold.Scripting")
    {
        sd_bus_message* raw = nullptr;
        EXPECT_GE(sd_bus_message_new_method_call(m_client->bus(), &raw, m_server->uniqueName().c_str(), "/info/quenfold/Application",
                      interface, member),
            0);
        kit::BusMessage message(raw);
        if (append)
            append(message.get());
        Reply reply;
        EXPECT_GE(sd_bus_call_async(m_client->bus(), nullptr, message.get(), &recordReply, &reply, 0), 0);
        EXPECT_TRUE(PrivateSessionBus::waitUntil([&] { return reply.arrived; }));
        return reply;
    }

    PrivateSessionBus m_bus;
    std::shared_ptr<kit::SessionBus> m_server;
    std::shared_ptr<kit::SessionBus> m_client;
    std::unique_ptr<kit::BusObject> m_object;
    int m_titleReads = 0;
};

TEST_F(BusObjectTest, AScriptCommandRunsWithItsArgumentsBeforeTheReply)
{
    EXPECT_EQ(call("PauseTracking", [](sd_bus_message* m) { sd_bus_message_append(m, "d", 90.5); }).text, "ok");
    EXPECT_EQ(call("Open", [](sd_bus_message* m) { sd_bus_message_append(m, "s", "movira2://showOnboarding"); }).text, "ok");
    EXPECT_EQ(RecordingCommand::performed, (std::vector<std::string> { "90.5 none", "none \"movira2://showOnboarding\"" }));
    EXPECT_EQ(call("Title").text, "ok Work › Client A");
    EXPECT_EQ(m_titleReads, 1);
}

TEST_F(BusObjectTest, WrongCallsGetAnErrorReplyAndALogLineAndRunNothing)
{
    bus_testing::LogRecorder log;
    struct Case {
        char const* name;
        char const* member;
        std::function<void(sd_bus_message*)> append;
        char const* error;
        char const* logged;
    };
    std::vector<Case> const cases {
        { "unknown method", "Explode", {}, kit::BusObject::kUnknownMethod, "no method \"Explode\"" },
        { "a text for the seconds", "PauseTracking", [](sd_bus_message* m) { sd_bus_message_append(m, "s", "60"); },
            kit::BusObject::kInvalidArgs, "the arguments are \"s\", not \"d\"" },
        { "no seconds", "PauseTracking", {}, kit::BusObject::kInvalidArgs, "the arguments are \"\", not \"d\"" },
        { "an argument too many", "PauseTracking", [](sd_bus_message* m) { sd_bus_message_append(m, "dd", 1.0, 2.0); },
            kit::BusObject::kInvalidArgs, "the arguments are \"dd\"" },
        { "an argument to a method without", "Title", [](sd_bus_message* m) { sd_bus_message_append(m, "s", "x"); },
            kit::BusObject::kInvalidArgs, "Title: the arguments are \"s\"" },
        { "a list for a text", "Open", [](sd_bus_message* m) { sd_bus_message_append(m, "as", 1, "movira2://x"); },
            kit::BusObject::kInvalidArgs, "the arguments are \"as\"" },
        { "work that fails", "Broken", {}, kit::BusObject::kFailed, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = log.lines().size();
        EXPECT_EQ(call(c.member, c.append).text, c.error);
        if (c.logged) {
            ASSERT_EQ(log.lines().size(), before + 1);
            EXPECT_NE(log.lines().back().find(c.logged), std::string::npos) << log.lines().back();
            EXPECT_NE(log.lines().back().find(m_client->uniqueName()), std::string::npos) << "names the sender";
        }
    }
    EXPECT_TRUE(RecordingCommand::performed.empty());
    EXPECT_EQ(m_titleReads, 0);
    // The bus is still served.
    EXPECT_EQ(call("Title").text, "ok Work › Client A");
}

TEST_F(BusObjectTest, CallsOfAnotherInterfaceAreLeftToTheBusLibrary)
{
    EXPECT_EQ(call("PauseTracking", [](sd_bus_message* m) { sd_bus_message_append(m, "d", 1.0); }, "info.quenfold.Other").text,
        kit::BusObject::kUnknownMethod);
    EXPECT_TRUE(RecordingCommand::performed.empty());
}

}
