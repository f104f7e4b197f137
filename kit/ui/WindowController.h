#pragma once

#include <memory>
#include <string>

#include "kit/ui/Responder.h"

namespace kit {

class ViewController;
class Window;

// Manages one window, loaded on first use: loadWindow builds it (from the nib named
// windowNibName() when one is registered; subclasses that build windows in code override it),
// then windowDidLoad runs; a nib name that is not registered stops the program, as a missing
// interface file is a build fault. In the responder chain it follows its window.
class WindowController : public Responder {
public:
    explicit WindowController(std::shared_ptr<Window> window = nullptr);
    explicit WindowController(std::string windowNibName);
    ~WindowController() override;

    // The window, loaded first if need be; none when loading gave none.
    std::shared_ptr<Window> window();
    void setWindow(std::shared_ptr<Window> window);
    bool isWindowLoaded() const { return m_window != nullptr; }

    std::string const& windowNibName() const { return m_windowNibName; }

    virtual void windowWillLoad() { }
    virtual void loadWindow();
    virtual void windowDidLoad() { }

    // The name under which the window's frame is kept; handed to the window now, or when it loads.
    std::string const& windowFrameAutosaveName() const { return m_windowFrameAutosaveName; }
    void setWindowFrameAutosaveName(std::string name);
    // Whether the window is placed offset from the one shown before it.
    bool shouldCascadeWindows() const { return m_shouldCascadeWindows; }
    void setShouldCascadeWindows(bool cascades) { m_shouldCascadeWindows = cascades; }

    std::shared_ptr<ViewController> contentViewController();
    void setContentViewController(std::shared_ptr<ViewController> controller);

    // Brings the window to the front and makes it key (the "showWindow:" action).
    virtual void showWindow(std::shared_ptr<Object> const& sender = {});
    void close();

private:
    void loadWindowIfNeeded();

    std::shared_ptr<Window> m_window;
    std::string m_windowNibName;
    std::string m_windowFrameAutosaveName;
    bool m_shouldCascadeWindows = true;
    bool m_loading = false;
    bool m_loadAttempted = false;
};

}
