#include "kit/ui/Application.h"

#include <algorithm>

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Fatal.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/AboutPanel.h"
#include "kit/ui/Event.h"
#include "kit/ui/Image.h"
#include "kit/ui/Menu.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"
#include "kit/ui/WindowController.h"

namespace kit {

namespace {

std::shared_ptr<Application>& instance()
{
    static std::shared_ptr<Application> application;
    return application;
}

template<typename T>
std::vector<std::shared_ptr<T>> locked(std::vector<std::weak_ptr<T>> const& list)
{
    std::vector<std::shared_ptr<T>> result;
    for (auto const& weak : list) {
        if (auto strong = weak.lock())
            result.push_back(std::move(strong));
    }
    return result;
}

}

std::shared_ptr<Application> const& Application::shared()
{
    auto& application = instance();
    if (!application)
        application = std::make_shared<Application>(Private {});
    return application;
}

void Application::resetForTesting()
{
    instance() = std::make_shared<Application>(Private {});
    StatusBar::resetForTesting();
    Screen::resetForTesting();
    Event::resetForTesting();
    Nib::unregisterAllForTesting();
    Storyboard::unregisterAllForTesting();
    Image::unregisterAllForTesting();
    Window::setAllowsAutomaticWindowTabbing(true);
}

Application::Application(Private)
{
    addAction("terminate:", [this](std::shared_ptr<Object> const& sender) { terminate(sender); });
}

Application::~Application() = default;

void Application::post(char const* name)
{
    Notification notification { .name = name, .sender = this, .userInfo = {}, .object = {} };
    NotificationCenter::defaultCenter().post(notification);
}

bool Application::setActivationPolicy(ActivationPolicy policy)
{
    m_activationPolicy = policy;
    if (policy == ActivationPolicy::Prohibited)
        deactivate();
    return true;
}

void Application::activate(bool)
{
    assertOnMainThread("Application::activate");
    if (m_active || m_activationPolicy == ActivationPolicy::Prohibited)
        return;
    m_active = true;
    if (auto delegate = this->delegate())
        delegate->applicationDidBecomeActive(Notification { .name = kDidBecomeActiveNotification, .sender = this, .userInfo = {}, .object = {} });
    post(kDidBecomeActiveNotification);
}

void Application::deactivate()
{
    if (!m_active)
        return;
    m_active = false;
    if (auto delegate = this->delegate())
        delegate->applicationDidResignActive(Notification { .name = kDidResignActiveNotification, .sender = this, .userInfo = {}, .object = {} });
    post(kDidResignActiveNotification);
}

void Application::finishLaunching()
{
    assertOnMainThread("Application::finishLaunching");
    if (m_state != State::NotLaunched)
        return;
    auto keep = sharedAs<Application>();
    m_state = State::Launching;

    if (!m_mainInterfaceName.empty()) {
        auto loaded = Nib::instantiate(m_mainInterfaceName, keep);
        if (!loaded.ok())
            kit::fatal("Unable to load the main interface: " + loaded.error().message);
        m_mainInterfaceObjects = std::move(loaded).value();
    }
    if (m_state == State::Terminated)
        return;

    if (auto delegate = this->delegate())
        delegate->applicationWillFinishLaunching(Notification { .name = kWillFinishLaunchingNotification, .sender = this, .userInfo = {}, .object = {} });
    post(kWillFinishLaunchingNotification);

    // Apple events that arrived before launch, and those their handlers bring, in order.
    while (!m_pendingAppleEvents.empty() && m_state != State::Terminated) {
        auto dispatch = std::move(m_pendingAppleEvents.front());
        m_pendingAppleEvents.pop_front();
        dispatch();
    }
    m_appleEventsFlow = true;
    if (m_state == State::Terminated)
        return;

    if (auto delegate = this->delegate())
        delegate->applicationDidFinishLaunching(Notification { .name = kDidFinishLaunchingNotification, .sender = this, .userInfo = {}, .object = {} });
    post(kDidFinishLaunchingNotification);
    m_didFinishLaunching = true;
    if (m_stateBeforeTerminateRequest == State::Launching)
        m_stateBeforeTerminateRequest = State::Running;
    if (m_state == State::Launching)
        m_state = State::Running;
}

void Application::queueAppleEvent(std::function<void()> dispatch)
{
    if (!m_appleEventsFlow) {
        m_pendingAppleEvents.push_back(std::move(dispatch));
        return;
    }
    MainQueue::async(std::move(dispatch));
}

int Application::run()
{
    assertOnMainThread("Application::run");
    auto keep = sharedAs<Application>();
    finishLaunching();
    m_runLoopRunning = true;
    while (m_state != State::Terminated)
        RunLoop::main().run();
    m_runLoopRunning = false;
    return 0;
}

void Application::terminate(std::shared_ptr<Object> const&)
{
    assertOnMainThread("Application::terminate");
    if (m_state == State::Terminated || m_state == State::AwaitingTerminateReply)
        return;
    if (hasSheetPreventingTermination())
        return;
    auto keep = sharedAs<Application>();
    auto reply = TerminateReply::Now;
    if (auto delegate = this->delegate())
        reply = delegate->applicationShouldTerminate(*this);
    switch (reply) {
    case TerminateReply::Cancel:
        return;
    case TerminateReply::Later:
        // A reply given inside applicationShouldTerminate has settled it already.
        if (m_state != State::Terminated) {
            m_stateBeforeTerminateRequest = m_state;
            m_state = State::AwaitingTerminateReply;
        }
        return;
    case TerminateReply::Now:
        finishTerminating();
        return;
    }
}

bool Application::hasSheetPreventingTermination() const
{
    for (auto const& window : locked(m_windows)) {
        auto sheet = window->attachedSheet();
        if (sheet && sheet->preventsApplicationTerminationWhenModal())
            return true;
    }
    return false;
}

void Application::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    assertOnMainThread("Application::replyToApplicationShouldTerminate");
    if (m_state != State::AwaitingTerminateReply)
        return;
    if (shouldTerminate) {
        finishTerminating();
        return;
    }
    m_state = m_stateBeforeTerminateRequest;
}

void Application::finishTerminating()
{
    if (m_state == State::Terminated)
        return;
    m_state = State::Terminated;
    if (auto delegate = this->delegate())
        delegate->applicationWillTerminate(Notification { .name = kWillTerminateNotification, .sender = this, .userInfo = {}, .object = {} });
    post(kWillTerminateNotification);
    if (m_runLoopRunning)
        RunLoop::main().stop();
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    auto all = locked(m_windows);
    std::erase_if(all, [](auto const& window) { return !window->countsAsApplicationWindow(); });
    return all;
}

std::vector<std::shared_ptr<Window>> Application::orderedWindows() const
{
    auto all = locked(m_windowOrder);
    std::erase_if(all, [](auto const& window) { return !window->isVisible(); });
    return all;
}

void Application::registerWindow(std::shared_ptr<Window> const& window)
{
    std::erase_if(m_windows, [](auto const& w) { return w.expired(); });
    bool known = std::any_of(m_windows.begin(), m_windows.end(), [&](auto const& w) { return w.lock() == window; });
    if (!known)
        m_windows.push_back(window);
}

void Application::windowDidOrderFront(std::shared_ptr<Window> const& window)
{
    registerWindow(window);
    std::erase_if(m_windowOrder, [&](auto const& w) { return w.expired() || w.lock() == window; });
    m_windowOrder.insert(m_windowOrder.begin(), window);
}

void Application::windowDidOrderOut(std::shared_ptr<Window> const& window)
{
    std::erase_if(m_windowOrder, [&](auto const& w) { return w.expired() || w.lock() == window; });
    promoteWindowsAfterOrderingOut(*window);
}

void Application::promoteWindowsAfterOrderingOut(Window const& window)
{
    auto candidates = orderedWindows();
    if (mainWindow().get() == &window) {
        std::shared_ptr<Window> next;
        for (auto const& candidate : candidates) {
            if (candidate.get() != &window && candidate->canBecomeMainWindow()) {
                next = candidate;
                break;
            }
        }
        setMainWindow(next);
    }
    if (keyWindow().get() == &window) {
        std::shared_ptr<Window> next;
        if (auto main = mainWindow(); main && main.get() != &window && main->isVisible() && main->canBecomeKeyWindow())
            next = main;
        for (auto const& candidate : candidates) {
            if (next)
                break;
            if (candidate.get() != &window && candidate->canBecomeKeyWindow())
                next = candidate;
        }
        setKeyWindow(next);
    }
}

void Application::setKeyWindow(std::shared_ptr<Window> const& window)
{
    auto old = m_keyWindow.lock();
    if (old == window)
        return;
    m_keyWindow = window;
    if (old)
        old->didResignKey();
    if (window)
        window->didBecomeKey();
}

void Application::setMainWindow(std::shared_ptr<Window> const& window)
{
    auto old = m_mainWindow.lock();
    if (old == window)
        return;
    m_mainWindow = window;
    if (old)
        old->didResignMain();
    if (window)
        window->didBecomeMain();
}

void Application::windowDidClose(std::shared_ptr<Window> const& window)
{
    if (!window->countsAsApplicationWindow())
        return;
    // Asked on the next turn of the main loop, once whatever the close set off has run (a
    // delegate that opens the next window while the last one closes keeps the program alive).
    MainQueue::async([weak = weakAs<Application>()] {
        if (auto app = weak.lock())
            app->checkTerminateAfterLastWindowClosed();
    });
}

void Application::checkTerminateAfterLastWindowClosed()
{
    if (m_state != State::Running)
        return;
    auto all = windows();
    if (std::any_of(all.begin(), all.end(), [](auto const& window) { return window->isVisible(); }))
        return;
    auto delegate = this->delegate();
    if (delegate && delegate->applicationShouldTerminateAfterLastWindowClosed(*this))
        terminate();
}

std::vector<std::shared_ptr<Object>> Application::responderChain() const
{
    std::vector<std::shared_ptr<Object>> chain;
    auto add = [&chain](std::shared_ptr<Object> const& object) {
        if (!object || std::find(chain.begin(), chain.end(), object) != chain.end())
            return false;
        chain.push_back(object);
        return true;
    };
    auto walk = [&](std::shared_ptr<Window> const& window) {
        if (!window)
            return;
        for (auto responder = window->firstResponder(); responder; responder = responder->nextResponder()) {
            if (!add(responder))
                break;
        }
        add(window);
        add(window->windowController());
        add(std::dynamic_pointer_cast<Object>(window->delegate()));
    };
    if (auto clicked = m_contextMenuResponder.lock()) {
        for (auto responder = clicked; responder; responder = responder->nextResponder()) {
            if (!add(responder))
                break;
        }
    }
    auto key = keyWindow();
    auto main = mainWindow();
    walk(key);
    if (main != key)
        walk(main);
    add(std::const_pointer_cast<Application>(sharedAs<Application>()));
    add(std::dynamic_pointer_cast<Object>(delegate()));
    return chain;
}

std::shared_ptr<Object> Application::targetForAction(Selector action, std::shared_ptr<Object> const& target) const
{
    if (action.isNull())
        return nullptr;
    if (target)
        return target->respondsToAction(action) ? target : nullptr;
    for (auto const& object : responderChain()) {
        if (object->respondsToAction(action))
            return object;
    }
    return nullptr;
}

bool Application::sendAction(Selector action, std::shared_ptr<Object> const& target, std::shared_ptr<Object> const& sender)
{
    assertOnMainThread("Application::sendAction");
    auto receiver = targetForAction(action, target);
    if (!receiver)
        return false;
    return receiver->performAction(action, sender);
}

void Application::openFiles(std::vector<std::string> const& paths)
{
    assertOnMainThread("Application::openFiles");
    if (auto delegate = this->delegate())
        delegate->applicationOpenFiles(*this, paths);
}

void Application::orderFrontStandardAboutPanel(AboutPanelOptions const& options)
{
    assertOnMainThread("Application::orderFrontStandardAboutPanel");
    if (!m_aboutPanel)
        m_aboutPanel = AboutPanel::make();
    m_aboutPanel->show(options);
}

bool Application::performKeyEquivalent(Event const& event)
{
    if (auto key = keyWindow(); key && key->performKeyEquivalent(event))
        return true;
    return m_mainMenu && m_mainMenu->performKeyEquivalent(event);
}

void Application::setAppearance(std::optional<Appearance> appearance)
{
    auto before = effectiveAppearance();
    m_appearance = std::move(appearance);
    effectiveAppearanceMayHaveChanged(before);
}

void Application::setSystemAppearance(Appearance appearance)
{
    auto before = effectiveAppearance();
    bool systemChanged = appearance != m_systemAppearance;
    m_systemAppearance = std::move(appearance);
    effectiveAppearanceMayHaveChanged(before);
    // The menu bar follows the desktop, whatever the application's own appearance.
    if (systemChanged)
        StatusBar::system()->effectiveAppearanceMayHaveChanged();
}

void Application::effectiveAppearanceMayHaveChanged(Appearance const& before)
{
    if (before == effectiveAppearance())
        return;
    for (auto const& window : locked(m_windows)) {
        if (!window->appearance())
            window->setAppearance(std::nullopt);
    }
}

}
