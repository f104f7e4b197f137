#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"

namespace kit {

// A program or resource folder with its description. A bundle folder holds "Info.json" (a JSON
// dictionary with the platform's keys: "CFBundleIdentifier", "CFBundleName",
// "CFBundleDisplayName", "CFBundleShortVersionString", "CFBundleVersion", "CFBundleExecutable")
// and a "Resources" folder. The main bundle describes the running program: its folder is the
// executable's, and what the program registers at start (registerMain) fills in or replaces
// what its Info.json says. A Bundle is a value; copies share the description.
class Bundle {
public:
    static constexpr auto kIdentifierKey = "CFBundleIdentifier";
    static constexpr auto kNameKey = "CFBundleName";
    static constexpr auto kDisplayNameKey = "CFBundleDisplayName";
    static constexpr auto kShortVersionKey = "CFBundleShortVersionString";
    static constexpr auto kVersionKey = "CFBundleVersion";
    static constexpr auto kExecutableKey = "CFBundleExecutable";

    static Bundle main();
    // The bundle in that folder; none when the folder does not exist. A missing or unreadable
    // Info.json gives an empty description.
    static std::optional<Bundle> atPath(std::filesystem::path const& folder);

    // Called by each program's main() before anything reads the main bundle.
    static void registerMain(std::string identifier, std::string name, std::string version, std::string build = {});
    // Replaces the main bundle; none goes back to the running program.
    static void setMainForTesting(std::optional<Bundle> bundle);
    // Forgets the registration and the replacement.
    static void resetForTesting();

    // A bundle made in code, for tests and for bundles that have no folder.
    Bundle(std::filesystem::path folder, Value::Dictionary info);

    std::optional<std::string> bundleIdentifier() const;
    // "CFBundleShortVersionString" and "CFBundleVersion".
    std::optional<std::string> version() const;
    std::optional<std::string> build() const;
    // "CFBundleDisplayName", else "CFBundleName", else the executable's file name, else the folder's.
    std::string name() const;
    // The name in the current language.
    std::string localizedName() const;

    Value::Dictionary const& infoDictionary() const;
    Value const& objectForInfoDictionaryKey(std::string const& key) const;

    std::filesystem::path const& bundlePath() const;
    // The folder's "CFBundleExecutable"; for the main bundle, the running executable.
    std::optional<std::filesystem::path> executablePath() const;
    std::filesystem::path resourcePath() const;
    // "<resources>/<name>.<extension>" (or "<name>" with no extension) when it exists.
    std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view extension) const;

    bool operator==(Bundle const& other) const;

    struct Contents;

private:
    explicit Bundle(std::shared_ptr<Contents const> contents) : m_contents(std::move(contents)) { }
    std::shared_ptr<Contents const> m_contents;
};

}
