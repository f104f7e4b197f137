// Another program on the test's bus. Runs the commands of its command line in order:
// Then it prints "ready" and every notification it hears (its own posts among them), one line
// each: name, object, user info as tagged JSON, and "main" when it came on the main thread. It
// stays on the bus, so that the bus can still tell who sent its signals, until a "Done" of
// another process arrives or it is ended.
//   post-rich           posts "Rich" with every kind of value
//   post-numbered N     posts "Numbered" N times with its index, then "Done"
//   post NAME           posts NAME without a user info
//   call NAME MEMBER S  calls MEMBER(d S) on the scripting interface of NAME; prints the
//                       reply: "ok" or the error's name
//   instance ID ARGS... starts as a single instance of ID with the URLs and files in ARGS;
//                       prints the role, and exits 0 when it handed them over
// Prints "ready" once the bus is set up.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "kit/desktop/AppleEventManager.h"
#include "kit/desktop/bus/BusNotificationTransport.h"
#include "kit/desktop/bus/SingleInstance.h"
#include "kit/foundation/RunLoop.h"
#include "tests/kit/desktop/bus/RichUserInfo.h"

namespace {

constexpr auto kObject = "peer";

void say(std::string const& line)
{
    std::cout << line << std::endl;
}

int runInstance(std::vector<std::string> const& arguments, std::size_t from)
{
    std::vector<std::string> urls;
    std::vector<std::string> files;
    std::vector<std::string> commandLine { "peer" };
    commandLine.insert(commandLine.end(), arguments.begin() + static_cast<std::ptrdiff_t>(from) + 1, arguments.end());
    urls = kit::AppleEventManager::urlsFromArguments(commandLine);
    for (std::size_t i = 1; i < commandLine.size(); ++i) {
        if (!kit::AppleEventManager::urlsFromArguments({ "", commandLine[i] }).size())
            files.push_back(commandLine[i]);
    }
    auto instance = kit::SingleInstance::start({ .bundleIdentifier = arguments[from], .urls = urls, .files = files });
    if (instance->handOverError()) {
        say("failed " + instance->handOverError()->message);
        return 1;
    }
    using Role = kit::SingleInstance::Role;
    say(instance->role() == Role::Owner ? "owner" : instance->role() == Role::HandedOver ? "handed-over" : "alone");
    return instance->role() == Role::HandedOver ? 0 : 3;
}

}

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == "instance" && arguments.size() >= 2)
        return runInstance(arguments, 1);

    auto opened = kit::SessionBus::open();
    if (!opened.ok()) {
        say("no bus: " + opened.error().message);
        return 2;
    }
    auto bus = opened.value();
    if (!kit::BusNotificationTransport::installOn(bus))
        return 2;
    auto& center = kit::DistributedNotificationCenter::defaultCenter();
    auto& loop = kit::RunLoop::main();
    bool done = false;
    auto mainThread = std::this_thread::get_id();
    auto observation = center.addObserver("", [&](kit::Notification const& notification) {
        say(notification.name + "\t" + notification.object + "\t" + bus_testing::oneLineJSON(notification.userInfo) + "\t"
            + (std::this_thread::get_id() == mainThread ? "main" : "other"));
        if (notification.name == "Done" && notification.object != kObject)
            done = true;
    });
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        auto const& command = arguments[i];
        if (command == "post-rich") {
            center.postDistributed("Rich", kObject, bus_testing::richUserInfo());
        } else if (command == "post-numbered" && i + 1 < arguments.size()) {
            int count = std::atoi(arguments[++i].c_str());
            for (int n = 0; n < count; ++n)
                center.postDistributed("Numbered", kObject, kit::Value(kit::Value::Dictionary { { "index", kit::Value(n) } }));
            center.postDistributed("Done", kObject);
        } else if (command == "post" && i + 1 < arguments.size()) {
            center.postDistributed(arguments[++i], kObject);
        } else if (command == "call" && i + 3 < arguments.size()) {
            auto destination = arguments[i + 1];
            auto member = arguments[i + 2];
            double seconds = std::atof(arguments[i + 3].c_str());
            i += 3;
            kit::ScopedBusError error;
            sd_bus_message* reply = nullptr;
            int status = sd_bus_call_method(bus->bus(), destination.c_str(), kit::SingleInstance::kPath, kit::SingleInstance::kScriptingInterface,
                member.c_str(), &error.value, &reply, "d", seconds);
            sd_bus_message_unref(reply);
            say(status >= 0 ? std::string("ok") : std::string(error.value.name ? error.value.name : "failed"));
        }
    }
    bus->flush();
    say("ready");
    while (!done) {
        loop.serveDescriptorSources(1.0);
        loop.runDueWork();
    }
    observation.dispose();
    return 0;
}
