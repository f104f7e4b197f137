#include "kit/desktop/bus/SingleInstance.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "kit/desktop/AppleEventManager.h"
#include "kit/desktop/bus/BusNotificationTransport.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

std::uint64_t fnv1a(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::vector<std::string> texts(Value const& list)
{
    std::vector<std::string> result;
    if (auto const* array = list.arrayPointer()) {
        for (auto const& item : *array) {
            if (auto text = item.asText())
                result.push_back(*text);
        }
    }
    return result;
}

// Files named relative to this launch's folder mean nothing to the owner, which runs elsewhere.
std::vector<std::string> absolutePaths(std::vector<std::string> const& files)
{
    std::vector<std::string> paths;
    for (auto const& file : files) {
        std::error_code error;
        auto absolute = std::filesystem::absolute(file, error);
        paths.push_back(error ? file : absolute.lexically_normal().string());
    }
    return paths;
}

}

std::string SingleInstance::busName(std::string const& bundleIdentifier)
{
    char const* home = std::getenv("MOVIRA_HOME");
    if (!home || !*home)
        return bundleIdentifier;
    std::error_code error;
    auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(home), error);
    auto key = error ? std::string(home) : folder.lexically_normal().string();
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    // A name element may not begin with a digit.
    return fmt::format("{}.d{:012x}", bundleIdentifier, fnv1a(key) & 0xFFFFFFFFFFFFull);
}

std::unique_ptr<SingleInstance> SingleInstance::start(Options options)
{
    std::unique_ptr<SingleInstance> instance(new SingleInstance());
    auto opened = SessionBus::open();
    if (!opened.ok()) {
        logInfo("No session bus ({}): this program runs alone", opened.error().message);
        return instance;
    }
    instance->m_bus = opened.value();
    auto name = busName(options.bundleIdentifier);
    auto requested = instance->m_bus->requestName(name);
    if (!requested.ok()) {
        logWarning("This program runs alone: {}", requested.error().message);
        instance->m_bus.reset();
        return instance;
    }
    if (requested.value() == SessionBus::NameRequest::TakenByAnother) {
        instance->handOver(options);
        return instance;
    }
    if (!instance->serve(options))
        instance->m_bus.reset();
    return instance;
}

bool SingleInstance::serve(Options& options)
{
    auto openFiles = options.openFiles;
    std::vector<BusMethod> methods {
        BusMethod { kOpenURLs, "as", "",
            [](Value::Array const& arguments) -> Result<Value> {
                AppleEventManager::shared().postGetURLEvents(texts(arguments.at(0)));
                return Value();
            } },
        BusMethod { kOpenFiles, "as", "",
            [openFiles](Value::Array const& arguments) -> Result<Value> {
                if (!openFiles)
                    return Error("this program opens no files");
                RunLoop::main().async([openFiles, files = texts(arguments.at(0))] { openFiles(files); });
                return Value();
            } },
    };
    auto application = BusObject::serve(m_bus, kPath, kInterface, std::move(methods));
    auto scripting = BusObject::serve(m_bus, kPath, kScriptingInterface, std::move(options.scriptMethods));
    if (!application.ok() || !scripting.ok()) {
        logWarning("This program runs alone: {}", (application.ok() ? scripting.error() : application.error()).message);
        return false;
    }
    m_application = std::move(application).value();
    m_scripting = std::move(scripting).value();
    BusNotificationTransport::installOn(m_bus);
    m_role = Role::Owner;
    return true;
}

void SingleInstance::handOver(Options const& options)
{
    m_role = Role::HandedOver;
    auto name = busName(options.bundleIdentifier);
    std::vector<std::pair<char const*, std::vector<std::string>>> requests {
        { kOpenURLs, options.urls },
        { kOpenFiles, absolutePaths(options.files) },
    };
    for (auto const& [member, items] : requests) {
        if (items.empty())
            continue;
        sd_bus_message* raw = nullptr;
        int status = sd_bus_message_new_method_call(m_bus->bus(), &raw, name.c_str(), kPath, kInterface, member);
        BusMessage request(raw);
        if (status >= 0)
            status = sd_bus_message_open_container(request.get(), 'a', "s");
        for (std::size_t i = 0; status >= 0 && i < items.size(); ++i)
            status = sd_bus_message_append_basic(request.get(), 's', items[i].c_str());
        if (status >= 0)
            status = sd_bus_message_close_container(request.get());
        ScopedBusError error;
        sd_bus_message* reply = nullptr;
        if (status >= 0)
            status = sd_bus_call(m_bus->bus(), request.get(), 0, &error.value, &reply);
        BusMessage ownedReply(reply);
        if (status < 0) {
            m_handOverError = busError(status, &error.value, fmt::format("the running instance ({})", name));
            return;
        }
    }
}

}
