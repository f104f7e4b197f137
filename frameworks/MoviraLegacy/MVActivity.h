#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frameworks/MoviraLegacy/MVActivityDetails.h"
#include "kit/desktop/AXElement.h"
#include "kit/desktop/RunningApplication.h"

// One captured activity: the frontmost application of a tracking tick, the accessibility
// windows the capture read, and the details the extractors wrote. The capture creates it, the
// extractors and the call detector fill and read it during the tick, and the tracking loop owns
// it afterwards. Plain stored values, used by one thread at a time.
//
// The application's identity (bundle identifier, executable, process identifier) is read once,
// when the activity is created, so that the record stays the same after the program quits.
// The flags (full screen, file sheet, and the private flag of the details) are only ever set:
// setting one to false does nothing, so a later step cannot undo what an earlier one found.
class MVActivity {
    struct Private {
        explicit Private() = default;
    };

public:
    // The activity of a running application, with empty details. The application must be given.
    static std::shared_ptr<MVActivity> create(std::shared_ptr<kit::RunningApplication> application);
    MVActivity(Private, std::shared_ptr<kit::RunningApplication> application);
    MVActivity(MVActivity const&) = delete;
    MVActivity& operator=(MVActivity const&) = delete;

    std::shared_ptr<kit::RunningApplication> const& application() const { return m_application; }
    std::optional<std::string> const& applicationBundleIdentifier() const { return m_bundleIdentifier; }
    std::optional<std::filesystem::path> const& applicationExecutableURL() const { return m_executableURL; }
    std::int32_t applicationProcessIdentifier() const { return m_processIdentifier; }

    // None until the capture has read the application's windows; an empty list means it read
    // them and found none.
    std::optional<std::vector<kit::AXElementRef>> const& accessibilityWindows() const { return m_accessibilityWindows; }
    void setAccessibilityWindows(std::vector<kit::AXElementRef> windows) { m_accessibilityWindows = std::move(windows); }

    bool isFullscreen() const { return m_fullscreen; }
    void setFullscreen(bool fullscreen) { m_fullscreen = m_fullscreen || fullscreen; }

    // Whether an open or save panel was showing as a sheet of one of the windows.
    bool hasFileSheet() const { return m_hasFileSheet; }
    void setHasFileSheet(bool hasFileSheet) { m_hasFileSheet = m_hasFileSheet || hasFileSheet; }

    // May be null; whoever writes details then writes nothing.
    std::shared_ptr<MVActivityDetails> const& details() const { return m_details; }
    void setDetails(std::shared_ptr<MVActivityDetails> details) { m_details = std::move(details); }

private:
    std::shared_ptr<kit::RunningApplication> const m_application;
    std::optional<std::string> const m_bundleIdentifier;
    std::optional<std::filesystem::path> const m_executableURL;
    std::int32_t const m_processIdentifier;
    std::optional<std::vector<kit::AXElementRef>> m_accessibilityWindows;
    bool m_fullscreen = false;
    bool m_hasFileSheet = false;
    std::shared_ptr<MVActivityDetails> m_details;
};
