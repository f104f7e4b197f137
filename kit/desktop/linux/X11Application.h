#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "kit/desktop/RunningApplication.h"

namespace kit {

// A program with windows on an X11 display, as the X11 desktop reports it: one object per
// process for as long as the desktop sees it. A window of another machine has no process
// here (identifier 0) and is never signalled.
class X11Application final : public RunningApplication {
public:
    struct Description {
        std::int32_t processIdentifier = 0;
        std::optional<std::string> bundleIdentifier {};
        std::optional<std::string> name {};
        std::optional<std::filesystem::path> bundlePath {}; // the desktop entry
        std::optional<std::filesystem::path> executable {};
    };

    explicit X11Application(Description description) : m_description(std::move(description)) { }

    std::int32_t processIdentifier() const override { return m_description.processIdentifier; }
    std::optional<std::string> bundleIdentifier() const override { return m_description.bundleIdentifier; }
    std::optional<std::filesystem::path> bundleURL() const override { return m_description.bundlePath; }
    std::optional<std::filesystem::path> executableURL() const override { return m_description.executable; }
    std::optional<std::string> localizedName() const override { return m_description.name; }
    ApplicationActivationPolicy activationPolicy() const override { return ApplicationActivationPolicy::Regular; }
    bool isTerminated() const override;
    bool terminate() const override;

    // The desktop saw the last window go and the process end.
    void markTerminated() { m_terminated = true; }
    // Whether the process still exists (always false without one).
    bool processExists() const;

private:
    Description m_description;
    std::atomic<bool> m_terminated { false };
};

}
