#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace kit {

// How an application takes part in the desktop, with the platform's raw values: a regular
// program with a Dock icon and menu bar, an accessory (menu-bar program without Dock icon), or
// a background process that never comes to the front.
enum class ApplicationActivationPolicy : int {
    Regular = 0,
    Accessory = 1,
    Prohibited = 2,
};

// A program running on the desktop, as the workspace reports it. One object stands for one
// run of the program for as long as the desktop knows it; after the program quits the object
// keeps its identity and says so through isTerminated. It can sit in a Value (workspace
// notifications carry it in their user info).
class RunningApplication : public ValueObject, public std::enable_shared_from_this<RunningApplication> {
public:
    // The running application with this process identifier, if the workspace knows one.
    static std::shared_ptr<RunningApplication> withProcessIdentifier(std::int32_t processIdentifier);
    // The running applications with this bundle identifier, in launch order.
    static std::vector<std::shared_ptr<RunningApplication>> withBundleIdentifier(std::string const& bundleIdentifier);

    virtual std::int32_t processIdentifier() const = 0;
    virtual std::optional<std::string> bundleIdentifier() const = 0;
    // Where the application bundle and its executable lie (file locations).
    virtual std::optional<std::filesystem::path> bundleURL() const = 0;
    virtual std::optional<std::filesystem::path> executableURL() const = 0;
    virtual std::optional<std::string> localizedName() const = 0;
    virtual ApplicationActivationPolicy activationPolicy() const = 0;
    virtual bool isTerminated() const = 0;
    // Asks the application to quit; false when it cannot be asked (it already ended).
    virtual bool terminate() const = 0;

    Value asValue() const { return Value::object(shared_from_this()); }
    static std::shared_ptr<RunningApplication const> fromValue(Value const& value)
    {
        return value.asObjectOf<RunningApplication>();
    }

    bool isEqualTo(ValueObject const& other) const override { return this == &other; }
    std::string description() const override;
};

}
