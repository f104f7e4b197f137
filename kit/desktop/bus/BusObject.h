#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/desktop/bus/SessionBus.h"
#include "kit/foundation/Value.h"

namespace kit {

// One method that a program offers on the session bus: its name, the types it takes and gives
// (D-Bus signatures: "" for nothing, "s" a text, "d" a number, "b" a Boolean, "x" an integer,
// "as" a list of texts), and the work, run on the main thread before the reply is sent.
struct BusMethod {
    std::string member;
    std::string inputSignature;
    // "" for no result, or "s": the result's text.
    std::string outputSignature;
    std::function<Result<Value>(Value::Array const& arguments)> run;

    // A method that runs a script command of the program's scripting definition. Each argument
    // goes under the key of the same position; an empty key makes it the direct parameter.
    static BusMethod scriptCommand(std::string member, std::string inputSignature, std::string commandName,
        std::vector<std::string> argumentKeys = {}, std::string outputSignature = {});
};

// Serves a set of methods on one object path and interface. Every call is checked first: a
// caller of another user, an unknown method or arguments of the wrong types get an error reply
// and a log line, and nothing runs. Lives as long as the program serves the methods.
class BusObject {
public:
    static constexpr auto kAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";
    static constexpr auto kUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
    static constexpr auto kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
    static constexpr auto kFailed = "org.freedesktop.DBus.Error.Failed";

    static Result<std::unique_ptr<BusObject>> serve(std::shared_ptr<SessionBus> bus, std::string path, std::string interface,
        std::vector<BusMethod> methods);

    BusObject(std::shared_ptr<SessionBus> bus, std::string path, std::string interface, std::vector<BusMethod> methods);

    std::string const& path() const { return m_path; }
    std::string const& interface() const { return m_interface; }

    // The arguments of a message as values, read by `signature` (one of the forms BusMethod
    // names); fails for a body of other types and for texts that are not UTF-8.
    static Result<Value::Array> readArguments(sd_bus_message* message, std::string const& signature);

private:
    static int onMessage(sd_bus_message* message, void* userData, sd_bus_error* error);
    int handle(sd_bus_message* message);
    void replyError(sd_bus_message* message, char const* name, std::string const& text);

    std::shared_ptr<SessionBus> m_bus;
    std::string m_path;
    std::string m_interface;
    std::vector<BusMethod> m_methods;
    BusSlot m_slot;
};

}
