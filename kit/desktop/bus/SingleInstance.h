#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/desktop/bus/BusObject.h"
#include "kit/desktop/bus/SessionBus.h"

namespace kit {

// One running instance of a program per user and data folder, through a well-known name on the
// session bus. The first launch owns the name: it carries distributed notifications over the
// bus, receives the URLs and files of later launches (as GetURL events and the open-files
// request, on the main run loop) and serves the program's script commands. A later launch hands
// its URLs and files to the owner and is to exit. Without a session bus the program runs alone,
// as before, and its notifications stay inside it. The program keeps the object for its life.
class SingleInstance {
public:
    static constexpr auto kPath = "/info/quenfold/Application";
    static constexpr auto kInterface = "info.quenfold.Application";
    static constexpr auto kScriptingInterface = "info.quenfold.Scripting";
    static constexpr auto kOpenURLs = "OpenURLs";
    static constexpr auto kOpenFiles = "OpenFiles";

    struct Options {
        std::string bundleIdentifier;
        // What this launch was asked to open (its command line's URLs and files).
        std::vector<std::string> urls {};
        std::vector<std::string> files {};
        // The owner's open-files request; none refuses files.
        std::function<void(std::vector<std::string> const&)> openFiles {};
        // The program's script commands, on kScriptingInterface.
        std::vector<BusMethod> scriptMethods {};
    };

    enum class Role {
        // This launch owns the name and serves it.
        Owner,
        // Another instance runs and has what this launch was asked to open.
        HandedOver,
        // No session bus answers, or the name could not be asked for: the program runs alone.
        Alone,
    };

    // Connects, asks for the name and serves it or hands over. `error` is set when the hand-over
    // failed (the owner did not answer): the launch is then to exit with a failure.
    static std::unique_ptr<SingleInstance> start(Options options);

    // The bundle identifier, with a short hash of the data folder when MOVIRA_HOME names one,
    // so that programs on different folders do not meet.
    static std::string busName(std::string const& bundleIdentifier);

    Role role() const { return m_role; }
    std::optional<Error> const& handOverError() const { return m_handOverError; }
    std::shared_ptr<SessionBus> const& bus() const { return m_bus; }

private:
    SingleInstance() = default;
    bool serve(Options& options);
    void handOver(Options const& options);

    Role m_role = Role::Alone;
    std::optional<Error> m_handOverError;
    std::shared_ptr<SessionBus> m_bus;
    std::unique_ptr<BusObject> m_application;
    std::unique_ptr<BusObject> m_scripting;
};

}
