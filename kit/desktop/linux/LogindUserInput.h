#pragma once

#include <memory>
#include <mutex>

#include "kit/desktop/UserInput.h"
#include "kit/desktop/linux/DBusConnection.h"

namespace kit {

// The user's idle time as logind keeps it for the seat (its idle hint and since when), for a
// session that has no X display to ask.
class LogindUserInput final : public UserInputBackend {
    struct Private { };

public:
    LogindUserInput(Private, std::unique_ptr<DBusConnection> bus) : m_bus(std::move(bus)) { }
    static Result<std::shared_ptr<LogindUserInput>> open();

    double secondsSinceLastUserInput() override;

private:
    std::mutex m_mutex;
    std::unique_ptr<DBusConnection> m_bus;
};

}
