#pragma once

#include <cstdint>
#include <memory>

#include "kit/foundation/Value.h"

namespace kit {

// Options of a window-list query, with the platform's raw values.
enum class WindowListOption : std::uint32_t {
    All = 0,
    OnScreenOnly = 1 << 0,
    ExcludeDesktopElements = 1 << 4,
};
constexpr WindowListOption operator|(WindowListOption a, WindowListOption b)
{
    return static_cast<WindowListOption>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool hasOption(WindowListOption options, WindowListOption option)
{
    return (static_cast<std::uint32_t>(options) & static_cast<std::uint32_t>(option)) != 0;
}

// Keys of a window's dictionary. The bounds are a dictionary of kWindowBoundsX ... in top-left
// global coordinates.
constexpr auto kWindowOwnerPIDKey = "kCGWindowOwnerPID";
constexpr auto kWindowOwnerNameKey = "kCGWindowOwnerName";
constexpr auto kWindowNumberKey = "kCGWindowNumber";
constexpr auto kWindowNameKey = "kCGWindowName";
constexpr auto kWindowSharingStateKey = "kCGWindowSharingState";
constexpr auto kWindowLayerKey = "kCGWindowLayer";
constexpr auto kWindowBoundsKey = "kCGWindowBounds";
constexpr auto kWindowIsOnscreenKey = "kCGWindowIsOnscreen";
constexpr auto kWindowBoundsX = "X";
constexpr auto kWindowBoundsY = "Y";
constexpr auto kWindowBoundsWidth = "Width";
constexpr auto kWindowBoundsHeight = "Height";

// Values under kWindowSharingStateKey.
enum class WindowSharingState : int {
    None = 0,
    ReadOnly = 1,
    ReadWrite = 2,
};

class WindowListBackend {
public:
    virtual ~WindowListBackend() = default;
    virtual Value::Array copyWindowInfo(WindowListOption options) = 0;
    virtual bool preflightScreenCaptureAccess() = 0;
    virtual bool requestScreenCaptureAccess() = 0;

    // nullptr puts back the default, a desktop without windows.
    static void install(std::shared_ptr<WindowListBackend> backend);
    static std::shared_ptr<WindowListBackend> current();
};

// The desktop's list of windows of all programs, front to back, one dictionary per window.
// Without screen-recording access the names of other programs' windows are left out, as on
// the desktop; everything else is always there.
class WindowList {
public:
    static Value::Array copyWindowInfo(WindowListOption options);
    // Whether this program may record the screen (and so read window names).
    static bool preflightScreenCaptureAccess();
    // Asks the user for that access (the desktop shows its own prompt and does not wait for the
    // answer); gives the access as it stands now.
    static bool requestScreenCaptureAccess();
};

}
