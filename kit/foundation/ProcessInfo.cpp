#include "kit/foundation/ProcessInfo.h"

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "kit/foundation/Clock.h"

extern char** environ;

namespace kit {

namespace {

std::mutex g_mutex;
std::vector<std::string> g_arguments;
std::optional<std::map<std::string, std::string>> g_environment;
std::optional<OperatingSystemVersion> g_systemVersion;

std::string kernelRelease()
{
    utsname name {};
    if (uname(&name) != 0)
        return {};
    return name.release;
}

}

OperatingSystemVersion ProcessInfo::versionFromKernelRelease(std::string_view release)
{
    OperatingSystemVersion version;
    int* parts[] = { &version.majorVersion, &version.minorVersion, &version.patchVersion };
    std::size_t part = 0;
    std::size_t i = 0;
    while (part < 3 && i < release.size()) {
        if (release[i] < '0' || release[i] > '9')
            break;
        long long value = 0;
        while (i < release.size() && release[i] >= '0' && release[i] <= '9') {
            value = std::min<long long>(value * 10 + (release[i] - '0'), INT_MAX);
            ++i;
        }
        *parts[part++] = static_cast<int>(value);
        if (i >= release.size() || release[i] != '.')
            break;
        ++i;
    }
    return version;
}

void ProcessInfo::setArguments(int argc, char const* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        arguments.emplace_back(argv[i]);
    setArguments(std::move(arguments));
}

void ProcessInfo::setArguments(std::vector<std::string> arguments)
{
    std::lock_guard lock(g_mutex);
    g_arguments = std::move(arguments);
}

std::vector<std::string> ProcessInfo::arguments()
{
    std::lock_guard lock(g_mutex);
    return g_arguments;
}

std::map<std::string, std::string> ProcessInfo::environment()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_environment)
            return *g_environment;
    }
    std::map<std::string, std::string> result;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text = *entry;
        auto equals = text.find('=');
        if (equals == std::string_view::npos)
            continue;
        result.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return result;
}

std::optional<std::string> ProcessInfo::environmentValue(std::string const& name)
{
    {
        std::lock_guard lock(g_mutex);
        if (g_environment) {
            auto found = g_environment->find(name);
            if (found == g_environment->end())
                return std::nullopt;
            return found->second;
        }
    }
    char const* value = std::getenv(name.c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

void ProcessInfo::setEnvironmentForTesting(std::optional<std::map<std::string, std::string>> environment)
{
    std::lock_guard lock(g_mutex);
    g_environment = std::move(environment);
}

int ProcessInfo::processIdentifier()
{
    return static_cast<int>(getpid());
}

std::string ProcessInfo::processName()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_arguments.empty() && !g_arguments.front().empty())
            return std::filesystem::path(g_arguments.front()).filename().string();
    }
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.filename().string();
}

std::string ProcessInfo::hostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

OperatingSystemVersion ProcessInfo::operatingSystemVersion()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_systemVersion)
            return *g_systemVersion;
    }
    return versionFromKernelRelease(kernelRelease());
}

std::string ProcessInfo::operatingSystemVersionString()
{
    auto version = operatingSystemVersion();
    return "Version " + std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion) + "."
        + std::to_string(version.patchVersion);
}

bool ProcessInfo::isOperatingSystemAtLeast(OperatingSystemVersion version)
{
    return operatingSystemVersion() >= version;
}

void ProcessInfo::setOperatingSystemVersionForTesting(std::optional<OperatingSystemVersion> version)
{
    std::lock_guard lock(g_mutex);
    g_systemVersion = version;
}

std::uint64_t ProcessInfo::physicalMemory()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

int ProcessInfo::processorCount()
{
    long count = sysconf(_SC_NPROCESSORS_CONF);
    return count > 0 ? static_cast<int>(count) : 1;
}

int ProcessInfo::activeProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

double ProcessInfo::systemUptime()
{
    return Clock::current().uptime();
}

void ProcessInfo::resetForTesting()
{
    std::lock_guard lock(g_mutex);
    g_arguments.clear();
    g_environment.reset();
    g_systemVersion.reset();
}

}
