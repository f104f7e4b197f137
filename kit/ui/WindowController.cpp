#include "kit/ui/WindowController.h"

#include "kit/foundation/Fatal.h"
#include "kit/ui/Nib.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

WindowController::WindowController(std::shared_ptr<Window> window) : m_window(std::move(window))
{
    addAction("showWindow:", [this](std::shared_ptr<Object> const& sender) { showWindow(sender); });
}

WindowController::WindowController(std::string windowNibName) : WindowController(std::shared_ptr<Window>())
{
    m_windowNibName = std::move(windowNibName);
}

WindowController::~WindowController()
{
    if (m_window && m_window->m_windowController.lock().get() == this)
        m_window->m_windowController.reset();
}

std::shared_ptr<Window> WindowController::window()
{
    loadWindowIfNeeded();
    return m_window;
}

void WindowController::loadWindowIfNeeded()
{
    if (m_loading || m_loadAttempted)
        return;
    m_loadAttempted = true;
    if (m_window) {
        // A window handed in at creation: connect it now that the controller has a shared owner.
        setWindow(m_window);
        return;
    }
    m_loading = true;
    windowWillLoad();
    loadWindow();
    m_loading = false;
    if (m_window)
        windowDidLoad();
}

void WindowController::loadWindow()
{
    if (m_windowNibName.empty())
        return;
    auto loaded = Nib::instantiate(m_windowNibName, shared_from_this());
    if (!loaded.ok())
        kit::fatal(loaded.error().message);
    if (m_window)
        return;
    for (auto const& object : loaded.value()) {
        if (auto window = std::dynamic_pointer_cast<Window>(object)) {
            setWindow(window);
            return;
        }
    }
}

void WindowController::setWindow(std::shared_ptr<Window> window)
{
    if (m_window && m_window != window && m_window->m_windowController.lock().get() == this)
        m_window->m_windowController.reset();
    m_window = std::move(window);
    m_loadAttempted = true;
    if (!m_window)
        return;
    m_window->m_windowController = weakAs<WindowController>();
    if (!m_windowFrameAutosaveName.empty())
        m_window->setFrameAutosaveName(m_windowFrameAutosaveName);
}

void WindowController::setWindowFrameAutosaveName(std::string name)
{
    m_windowFrameAutosaveName = std::move(name);
    if (m_window && !m_windowFrameAutosaveName.empty())
        m_window->setFrameAutosaveName(m_windowFrameAutosaveName);
}

std::shared_ptr<ViewController> WindowController::contentViewController()
{
    auto window = this->window();
    return window ? window->contentViewController() : nullptr;
}

void WindowController::setContentViewController(std::shared_ptr<ViewController> controller)
{
    if (auto window = this->window())
        window->setContentViewController(std::move(controller));
}

void WindowController::showWindow(std::shared_ptr<Object> const& sender)
{
    if (auto window = this->window())
        window->makeKeyAndOrderFront(sender);
}

void WindowController::close()
{
    if (m_window)
        m_window->close();
}

}
