#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "kit/foundation/Calendar.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Result.h"

namespace {

using json = nlohmann::json;

void reportFailure(std::string const& what)
{
    kit::logOnce("AnalyticsWrapper.writeFailed", kit::LogLevel::Warning,
        fmt::format("Usage events are not being recorded: {}", what));
}

// Closes the descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) { }
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;
    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

bool writeAll(int descriptor, std::string const& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        auto result = ::write(descriptor, text.data() + written, text.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += static_cast<std::size_t>(result);
    }
    return true;
}

std::string lineFor(kit::Date time, std::string const& name, std::optional<AnalyticsWrapper::Attributes> const& attributes, int flags)
{
    // Keys in a fixed order, time first, for people reading the file.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = time.iso8601();
    line["name"] = name;
    if (attributes) {
        auto tagged = nlohmann::ordered_json::parse(kit::toTaggedJSON(kit::Value(*attributes)), nullptr, false);
        line["attributes"] = tagged.is_discarded() ? nlohmann::ordered_json::object() : std::move(tagged);
    }
    if (flags != AnalyticsWrapper::kNoFlags)
        line["flags"] = flags;
    // Invalid UTF-8 in a window title must not lose the event.
    return line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::optional<AnalyticsWrapper::LoggedEvent> eventFrom(std::string const& text)
{
    json line = json::parse(text, nullptr, false);
    if (!line.is_object() || !line.contains("time") || !line["time"].is_string() || !line.contains("name")
        || !line["name"].is_string())
        return std::nullopt;
    auto time = kit::dateFromISO8601(line["time"].get<std::string>());
    if (!time)
        return std::nullopt;
    AnalyticsWrapper::LoggedEvent event;
    event.time = *time;
    event.name = line["name"].get<std::string>();
    if (line.contains("attributes")) {
        auto attributes = kit::fromTaggedJSON(line["attributes"].dump());
        if (!attributes || !attributes->is(kit::Value::Type::Dictionary))
            return std::nullopt;
        event.attributes = attributes->asDictionary();
    }
    if (line.contains("flags")) {
        if (!line["flags"].is_number_integer())
            return std::nullopt;
        event.flags = line["flags"].get<int>();
    }
    return event;
}

}

void AnalyticsWrapper::logEvent(std::string const& name, std::optional<Attributes> const& attributes)
{
    logEvent(name, attributes, kNoFlags);
}

void AnalyticsWrapper::logEvent(std::string const& name, std::optional<Attributes> const& attributes, int flags)
{
    auto line = lineFor(kit::Date::now(), name, attributes, flags);
    // The file is opened for each event: events are few, and a file that was moved or deleted
    // meanwhile is simply made anew. Both programs append to it; O_APPEND and one write per
    // line keep their lines whole.
    auto folder = kit::Paths::ensureExists(kit::Paths::Folder::Data);
    if (!folder) {
        reportFailure(folder.error().message);
        return;
    }
    auto path = folder.value() / kFileName;
    Descriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (!file.isOpen() || !writeAll(file.get(), line)) {
        reportFailure(fmt::format("{}: {}", path.string(), std::strerror(errno)));
        return;
    }
    if (flags & kCriticalFlag)
        ::fdatasync(file.get());
}

void AnalyticsWrapper::flush()
{
    // Syncing through any descriptor of the file writes out what every earlier write left.
    Descriptor file(::open(logFilePath().c_str(), O_WRONLY | O_CLOEXEC));
    if (file.isOpen())
        ::fdatasync(file.get());
}

std::string AnalyticsWrapper::roundNumberToLogScale(double number)
{
    if (std::isnan(number))
        return "nan";
    if (std::isinf(number))
        return number > 0 ? "inf" : "-inf";
    if (number == 0)
        return "0";
    if (number < 0)
        return "-" + roundNumberToLogScale(-number);
    // Every step of the series is exact in a double up to 1e22, and far beyond what is counted.
    double step = 1;
    int position = 0; // 0: a 1, 1: a 2, 2: a 5
    while (step < number) {
        step *= position == 1 ? 2.5 : 2;
        position = (position + 1) % 3;
    }
    return fmt::format("{:.0f}", step);
}

std::filesystem::path AnalyticsWrapper::logFilePath()
{
    return kit::Paths::dataFolder() / kFileName;
}

std::vector<AnalyticsWrapper::LoggedEvent> AnalyticsWrapper::loggedEvents()
{
    std::vector<LoggedEvent> events;
    std::ifstream input(logFilePath());
    std::string text;
    while (std::getline(input, text)) {
        if (auto event = eventFrom(text))
            events.push_back(std::move(*event));
    }
    return events;
}
