#include "kit/foundation/Bundle.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "kit/foundation/Localization.h"
#include "kit/foundation/Result.h"

namespace kit {

struct Bundle::Contents {
    std::filesystem::path folder;
    Value::Dictionary info;
    std::optional<std::filesystem::path> runningExecutable;
};

namespace {

struct Registration {
    std::string identifier;
    std::string name;
    std::string version;
    std::string build;
};

std::mutex g_mutex;
std::optional<Registration> g_registration;
std::optional<Bundle> g_mainOverride;
std::optional<Bundle> g_main;

Value::Dictionary readInfo(std::filesystem::path const& folder)
{
    std::ifstream file(folder / "Info.json", std::ios::binary);
    if (!file)
        return {};
    std::stringstream text;
    text << file.rdbuf();
    auto value = fromTaggedJSON(text.str());
    if (!value)
        return {};
    if (auto dictionary = value->asDictionary())
        return *dictionary;
    return {};
}

std::filesystem::path runningExecutable()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

std::optional<std::string> textFor(Value::Dictionary const& info, char const* key)
{
    auto found = info.find(key);
    if (found == info.end())
        return std::nullopt;
    return found->second.asText();
}

}

Bundle::Bundle(std::filesystem::path folder, Value::Dictionary info)
    : m_contents(std::make_shared<Contents const>(Contents { std::move(folder), std::move(info), std::nullopt }))
{
}

Bundle Bundle::main()
{
    std::lock_guard lock(g_mutex);
    if (g_mainOverride)
        return *g_mainOverride;
    if (g_main)
        return *g_main;

    auto executable = runningExecutable();
    auto folder = executable.empty() ? std::filesystem::current_path() : executable.parent_path();
    auto info = readInfo(folder);
    if (!executable.empty() && !info.contains(kExecutableKey))
        info[kExecutableKey] = executable.filename().string();
    if (g_registration) {
        info[kIdentifierKey] = g_registration->identifier;
        info[kNameKey] = g_registration->name;
        info[kShortVersionKey] = g_registration->version;
        info[kVersionKey] = g_registration->build.empty() ? g_registration->version : g_registration->build;
    }
    auto contents = std::make_shared<Contents>(Contents { folder, std::move(info), std::nullopt });
    if (!executable.empty())
        contents->runningExecutable = executable;
    g_main = Bundle(std::shared_ptr<Contents const>(std::move(contents)));
    return *g_main;
}

std::optional<Bundle> Bundle::atPath(std::filesystem::path const& folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    return Bundle(folder, readInfo(folder));
}

void Bundle::registerMain(std::string identifier, std::string name, std::string version, std::string build)
{
    std::lock_guard lock(g_mutex);
    g_registration = Registration { std::move(identifier), std::move(name), std::move(version), std::move(build) };
    g_main.reset();
}

void Bundle::setMainForTesting(std::optional<Bundle> bundle)
{
    std::lock_guard lock(g_mutex);
    g_mainOverride = std::move(bundle);
}

void Bundle::resetForTesting()
{
    std::lock_guard lock(g_mutex);
    g_registration.reset();
    g_mainOverride.reset();
    g_main.reset();
}

std::optional<std::string> Bundle::bundleIdentifier() const
{
    return textFor(m_contents->info, kIdentifierKey);
}

std::optional<std::string> Bundle::version() const
{
    return textFor(m_contents->info, kShortVersionKey);
}

std::optional<std::string> Bundle::build() const
{
    return textFor(m_contents->info, kVersionKey);
}

std::string Bundle::name() const
{
    if (auto display = textFor(m_contents->info, kDisplayNameKey); display && !display->empty())
        return *display;
    if (auto name = textFor(m_contents->info, kNameKey); name && !name->empty())
        return *name;
    if (auto executable = executablePath())
        return executable->filename().string();
    return m_contents->folder.filename().string();
}

std::string Bundle::localizedName() const
{
    return localized(name(), "The name of the program as shown to the user.");
}

Value::Dictionary const& Bundle::infoDictionary() const
{
    return m_contents->info;
}

Value const& Bundle::objectForInfoDictionaryKey(std::string const& key) const
{
    static Value const none;
    auto found = m_contents->info.find(key);
    return found == m_contents->info.end() ? none : found->second;
}

std::filesystem::path const& Bundle::bundlePath() const
{
    return m_contents->folder;
}

std::optional<std::filesystem::path> Bundle::executablePath() const
{
    if (m_contents->runningExecutable)
        return m_contents->runningExecutable;
    auto executable = textFor(m_contents->info, kExecutableKey);
    if (!executable || executable->empty())
        return std::nullopt;
    return m_contents->folder / *executable;
}

std::filesystem::path Bundle::resourcePath() const
{
    return m_contents->folder / "Resources";
}

std::optional<std::filesystem::path> Bundle::pathForResource(std::string_view name, std::string_view extension) const
{
    if (name.empty())
        return std::nullopt;
    std::string fileName(name);
    if (!extension.empty()) {
        fileName += '.';
        fileName += extension;
    }
    // A resource name is a file name in the resources, never a way out of them.
    if (fileName.find('/') != std::string::npos || fileName == "." || fileName == "..")
        return std::nullopt;
    auto path = resourcePath() / fileName;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return std::nullopt;
    return path;
}

bool Bundle::operator==(Bundle const& other) const
{
    return m_contents->folder == other.m_contents->folder && m_contents->info == other.m_contents->info;
}

}
