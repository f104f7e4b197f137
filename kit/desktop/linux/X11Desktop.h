#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/desktop/Screens.h"
#include "kit/desktop/UserInput.h"
#include "kit/desktop/WindowList.h"
#include "kit/desktop/Workspace.h"
#include "kit/desktop/linux/DesktopEntries.h"
#include "kit/desktop/linux/X11Application.h"
#include "kit/desktop/linux/XConnection.h"
#include "kit/foundation/Process.h"

namespace kit {

// The workspace, window list, screens and idle time of an X11 display. The frontmost program
// is the one of the window manager's active window, or of the input focus's top-level window
// when no window manager runs. What it read is kept: each call first drains the property,
// configure and focus events that arrived and re-reads only what they named, so that a tick
// on a desktop where nothing changed sends no request but the idle query.
class X11Desktop final : public WorkspaceBackend,
                         public WindowListBackend,
                         public ScreenBackend,
                         public UserInputBackend,
                         public std::enable_shared_from_this<X11Desktop> {
    struct Private { };

public:
    X11Desktop(Private, std::unique_ptr<XConnection> connection, DesktopEntries entries);
    static Result<std::shared_ptr<X11Desktop>> open(std::optional<std::string> const& display = std::nullopt,
        DesktopEntries entries = DesktopEntries::fromEnvironment());
    ~X11Desktop() override;

    // Makes this the workspace, window list, screens and idle time of the process.
    void install();
    static void uninstall();

    // WorkspaceBackend
    std::shared_ptr<RunningApplication> frontmostApplication() override;
    std::vector<std::shared_ptr<RunningApplication>> runningApplications() override;
    Result<std::shared_ptr<RunningApplication>> launchApplication(std::string const& bundleIdentifier) override;
    Status openURL(std::string const& url) override;
    std::optional<std::filesystem::path> pathForApplication(std::string const& bundleIdentifier) override;
    std::optional<std::filesystem::path> fullPathForApplication(std::string const& name) override;
    // WindowListBackend: every program's window names are readable on X11.
    Value::Array copyWindowInfo(WindowListOption options) override;
    bool preflightScreenCaptureAccess() override { return true; }
    bool requestScreenCaptureAccess() override { return true; }
    // ScreenBackend
    std::vector<ScreenDescription> screens() override;
    // UserInputBackend: the screen saver extension's time since the last input.
    double secondsSinceLastUserInput() override;

    // A URL this desktop answers itself instead of handing it to xdg-open (the accessibility
    // settings, which here are the switch for assistive programs).
    void handleURL(std::string url, std::function<Status()> handler);

    XConnection& connection() { return *m_x; }
    bool hasScreenSaverExtension() const { return m_hasScreenSaver; }
    bool hasWindowManager();

private:
    struct Window {
        xcb_window_t id = XCB_NONE;
        std::string applicationKey {};
        std::optional<std::string> name {};
        std::optional<Rect> bounds {};
        int layer = 0;
        bool hidden = false;
        std::optional<std::uint32_t> desktop {};
        bool nameDirty = true;
        bool identityDirty = true;
        bool stateDirty = true;
        bool geometryDirty = true;
    };

    void selectRootEvents();
    // With m_mutex held.
    void refresh();
    void drainEvents();
    void handleEvent(xcb_generic_event_t const& event);
    void noteWindowProperty(xcb_window_t window, xcb_atom_t atom);
    void readWindowManager();
    void readClientList();
    void readTopLevels();
    void updateClients(std::vector<xcb_window_t> frontToBack);
    void readActiveWindow();
    void readWindow(Window& window);
    void readIdentity(Window& window);
    void readState(Window& window);
    void readGeometry(Window& window);
    std::optional<std::int32_t> processOfWindow(xcb_window_t window);
    std::shared_ptr<X11Application> applicationForKey(std::string const& key) const;
    void forgetEndedApplications();
    void postWorkspaceNotification(char const* name, std::shared_ptr<RunningApplication> application);
    std::optional<xcb_window_t> topLevelOf(xcb_window_t window);
    void readScreens();
    bool isOnScreen(Window const& window) const;

    std::unique_ptr<XConnection> m_x;
    DesktopEntries m_entries;
    std::string m_hostName;
    std::uint8_t m_randrFirstEvent = 0;
    bool m_hasRandr = false;
    bool m_hasXRes = false;
    bool m_hasScreenSaver = false;

    std::mutex m_mutex;
    bool m_windowManagerDirty = true;
    bool m_clientsDirty = true;
    bool m_activeDirty = true;
    bool m_screensDirty = true;
    bool m_desktopDirty = true;
    bool m_identitiesChanged = false;
    bool m_windowManager = false;
    xcb_window_t m_windowManagerCheck = XCB_NONE;
    std::vector<xcb_window_t> m_frontToBack;
    std::map<xcb_window_t, Window> m_windows;
    xcb_window_t m_active = XCB_NONE;
    std::optional<std::uint32_t> m_currentDesktop;
    std::vector<ScreenDescription> m_screens;
    // Keyed by "pid:N", or by class and machine for windows without a local process.
    std::map<std::string, std::shared_ptr<X11Application>> m_applications;
    std::vector<std::string> m_launchOrder;
    std::string m_lastFrontmostKey;
    std::vector<std::shared_ptr<Process>> m_children;
    std::map<std::string, std::function<Status()>> m_urlHandlers;
};

}
