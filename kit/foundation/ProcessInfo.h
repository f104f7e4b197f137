#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct OperatingSystemVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;

    auto operator<=>(OperatingSystemVersion const&) const = default;
};

// What the running process knows about itself and its machine. The arguments are what main()
// passed on; the environment is read live (tests may put a fixed one in its place); the system
// version is the kernel release ("6.1.0-18-amd64" is 6.1.0) unless a test sets another.
class ProcessInfo {
public:
    static void setArguments(int argc, char const* const* argv);
    static void setArguments(std::vector<std::string> arguments);
    static std::vector<std::string> arguments();

    static std::map<std::string, std::string> environment();
    static std::optional<std::string> environmentValue(std::string const& name);
    // A fixed environment in place of the real one; none reads the real one again.
    static void setEnvironmentForTesting(std::optional<std::map<std::string, std::string>> environment);

    static int processIdentifier();
    // The file name of the first argument, else of the running executable.
    static std::string processName();
    static std::string hostName();

    static OperatingSystemVersion operatingSystemVersion();
    static std::string operatingSystemVersionString();
    static bool isOperatingSystemAtLeast(OperatingSystemVersion version);
    static void setOperatingSystemVersionForTesting(std::optional<OperatingSystemVersion> version);
    // The leading "major.minor.patch" numbers of a kernel release; missing parts are 0.
    static OperatingSystemVersion versionFromKernelRelease(std::string_view release);

    // Bytes of memory in the machine.
    static std::uint64_t physicalMemory();
    static int processorCount();
    static int activeProcessorCount();
    // Seconds on the installed clock's monotonic time.
    static double systemUptime();

    static void resetForTesting();
};

}
