#include "kit/desktop/bus/BusObject.h"

#include <algorithm>

#include <fmt/format.h>

#include "kit/desktop/ScriptCommandRegistry.h"
#include "kit/desktop/bus/BusNotificationCodec.h"

namespace kit {

BusMethod BusMethod::scriptCommand(std::string member, std::string inputSignature, std::string commandName,
    std::vector<std::string> argumentKeys, std::string outputSignature)
{
    auto run = [commandName = std::move(commandName), argumentKeys = std::move(argumentKeys)](Value::Array const& arguments) {
        Value directParameter;
        Value::Dictionary named;
        for (std::size_t i = 0; i < arguments.size() && i < argumentKeys.size(); ++i) {
            if (argumentKeys[i].empty())
                directParameter = arguments[i];
            else
                named[argumentKeys[i]] = arguments[i];
        }
        return ScriptCommandRegistry::shared().execute(commandName, std::move(directParameter), std::move(named));
    };
    return BusMethod { std::move(member), std::move(inputSignature), std::move(outputSignature), std::move(run) };
}

BusObject::BusObject(std::shared_ptr<SessionBus> bus, std::string path, std::string interface, std::vector<BusMethod> methods)
    : m_bus(std::move(bus))
    , m_path(std::move(path))
    , m_interface(std::move(interface))
    , m_methods(std::move(methods))
{
}

Result<std::unique_ptr<BusObject>> BusObject::serve(std::shared_ptr<SessionBus> bus, std::string path, std::string interface,
    std::vector<BusMethod> methods)
{
    auto object = std::make_unique<BusObject>(std::move(bus), std::move(path), std::move(interface), std::move(methods));
    sd_bus_slot* slot = nullptr;
    // The object owns its slot, so the plain pointer it hands sd-bus never outlives it.
    int status = sd_bus_add_object(object->m_bus->bus(), &slot, object->m_path.c_str(), &BusObject::onMessage, object.get());
    if (status < 0)
        return busError(status, nullptr, "the object " + object->m_path);
    object->m_slot.reset(slot);
    return object;
}

int BusObject::onMessage(sd_bus_message* message, void* userData, sd_bus_error*)
{
    return static_cast<BusObject*>(userData)->handle(message);
}

namespace {

// Reads one basic value of type `type`; false for a body of another type.
bool readBasic(sd_bus_message* message, char type, Value& out)
{
    switch (type) {
    case 's': {
        char const* text = nullptr;
        if (sd_bus_message_read_basic(message, 's', &text) <= 0 || !isWellFormedUTF8(text))
            return false;
        out = Value(std::string(text));
        return true;
    }
    case 'd': {
        double number = 0;
        if (sd_bus_message_read_basic(message, 'd', &number) <= 0)
            return false;
        out = Value(number);
        return true;
    }
    case 'b': {
        int flag = 0;
        if (sd_bus_message_read_basic(message, 'b', &flag) <= 0)
            return false;
        out = Value(flag != 0);
        return true;
    }
    case 'x': {
        std::int64_t number = 0;
        if (sd_bus_message_read_basic(message, 'x', &number) <= 0)
            return false;
        out = Value(static_cast<long long>(number));
        return true;
    }
    default:
        return false;
    }
}

}

Result<Value::Array> BusObject::readArguments(sd_bus_message* message, std::string const& signature)
{
    auto const* actual = sd_bus_message_get_signature(message, true);
    if (!actual || signature != actual)
        return Error(fmt::format("the arguments are \"{}\", not \"{}\"", escapedForMessage(actual ? actual : ""), signature));
    Value::Array arguments;
    std::size_t size = 0;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (signature[i] == 'a' && i + 1 < signature.size() && signature[i + 1] == 's') {
            ++i;
            if (sd_bus_message_enter_container(message, 'a', "s") <= 0)
                return Error("a list of texts does not read");
            Value::Array texts;
            for (;;) {
                char const* text = nullptr;
                int status = sd_bus_message_read_basic(message, 's', &text);
                if (status < 0 || (status > 0 && !isWellFormedUTF8(text)))
                    return Error("a list of texts does not read");
                if (status == 0)
                    break;
                size += std::strlen(text);
                if (size > BusNotificationCodec::kMaximumMessageSize)
                    return Error("the arguments are too large");
                texts.emplace_back(std::string(text));
            }
            if (sd_bus_message_exit_container(message) < 0)
                return Error("a list of texts does not read");
            arguments.emplace_back(std::move(texts));
            continue;
        }
        Value value;
        if (!readBasic(message, signature[i], value))
            return Error(fmt::format("argument {} does not read", arguments.size() + 1));
        size += value.count();
        if (size > BusNotificationCodec::kMaximumMessageSize)
            return Error("the arguments are too large");
        arguments.push_back(std::move(value));
    }
    return arguments;
}

void BusObject::replyError(sd_bus_message* message, char const* name, std::string const& text)
{
    (void)sd_bus_reply_method_errorf(message, name, "%s", text.c_str());
}

int BusObject::handle(sd_bus_message* message)
{
    if (!sd_bus_message_is_method_call(message, nullptr, nullptr))
        return 0;
    char const* interface = sd_bus_message_get_interface(message);
    char const* member = sd_bus_message_get_member(message);
    // Calls without an interface are matched by member alone, as the bus allows.
    if (interface && m_interface != interface)
        return 0;
    if (!m_bus->isFromThisUser(message, "a method call")) {
        replyError(message, kAccessDenied, "only the user who runs this program may call it");
        return 1;
    }
    auto method = std::find_if(m_methods.begin(), m_methods.end(), [&](BusMethod const& m) { return member && m.member == member; });
    if (method == m_methods.end()) {
        auto text = fmt::format("no method \"{}\"", escapedForMessage(member ? member : ""));
        m_bus->logRejected(message, "a method call", text);
        replyError(message, kUnknownMethod, text);
        return 1;
    }
    auto arguments = readArguments(message, method->inputSignature);
    if (!arguments.ok()) {
        auto text = fmt::format("{}: {}", method->member, arguments.error().message);
        m_bus->logRejected(message, "a method call", text);
        replyError(message, kInvalidArgs, text);
        return 1;
    }
    auto result = method->run(arguments.value());
    if (!result.ok()) {
        replyError(message, kFailed, result.error().message);
        return 1;
    }
    if (method->outputSignature == "s") {
        auto text = result.value().asText().value_or("");
        (void)sd_bus_reply_method_return(message, "s", text.c_str());
        return 1;
    }
    (void)sd_bus_reply_method_return(message, "");
    return 1;
}

}
