#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Appearance.h"
#include "kit/ui/Responder.h"

namespace kit {

class AboutPanel;
class Application;
class Event;
struct AboutPanelOptions;
class Menu;
class Window;

enum class ActivationPolicy : long { Regular = 0, Accessory = 1, Prohibited = 2 };
enum class TerminateReply : unsigned long { Cancel = 0, Now = 1, Later = 2 };
// The answer to a request to open or print files, with the platform's raw values.
enum class ApplicationDelegateReply : unsigned long { Success = 0, Cancel = 1, Failure = 2 };

// What the application asks and tells its delegate (all optional).
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationWillFinishLaunching(Notification const&) { }
    virtual void applicationDidFinishLaunching(Notification const&) { }
    virtual TerminateReply applicationShouldTerminate(Application&) { return TerminateReply::Now; }
    virtual void applicationWillTerminate(Notification const&) { }
    virtual bool applicationShouldTerminateAfterLastWindowClosed(Application&) { return false; }
    virtual void applicationDidBecomeActive(Notification const&) { }
    virtual void applicationDidResignActive(Notification const&) { }
    // The desktop asks the program to open files (paths in the desktop's order); the delegate
    // may answer with replyToOpenOrPrint.
    virtual void applicationOpenFiles(Application&, std::vector<std::string> const& /*paths*/) { }
};

// The shared application: launch, the main loop, termination, the windows with the key and
// main window, the responder chain for actions, the main menu and the appearance.
//
// Launch (finishLaunching, or run, which launches first): the main interface registered under
// mainInterfaceName() is loaded with the application as its owner (its factory creates the
// delegate and the menus and connects them; every object gets awakeFromNib), then the delegate
// hears applicationWillFinishLaunching, then the Apple events queued so far are dispatched in
// order, then applicationDidFinishLaunching. run() then runs the main run loop until the
// application has terminated. Tests drive launch with finishLaunching and the manual clock.
//
// Termination: terminate asks the delegate. Now ends at once (applicationWillTerminate, then
// the run loop stops and run returns); Later keeps everything running until
// replyToApplicationShouldTerminate (true ends, false goes on); Cancel goes on. A sheet that
// prevents termination while shown refuses it before the delegate is asked. Termination
// does not exit the process: run() returns and main returns its status.
//
// Every member belongs to the main thread.
class Application : public Responder {
    struct Private { };

public:
    static constexpr auto kWillFinishLaunchingNotification = "NSApplicationWillFinishLaunchingNotification";
    static constexpr auto kDidFinishLaunchingNotification = "NSApplicationDidFinishLaunchingNotification";
    static constexpr auto kWillTerminateNotification = "NSApplicationWillTerminateNotification";
    static constexpr auto kDidBecomeActiveNotification = "NSApplicationDidBecomeActiveNotification";
    static constexpr auto kDidResignActiveNotification = "NSApplicationDidResignActiveNotification";

    enum class State { NotLaunched, Launching, Running, AwaitingTerminateReply, Terminated };

    static std::shared_ptr<Application> const& shared();
    // A fresh application, and every process-wide state of this layer put back: status bar,
    // screens, current modifier keys and pointer, registered nibs, storyboards and images,
    // window tabbing.
    static void resetForTesting();

    explicit Application(Private);
    ~Application() override;

    std::shared_ptr<ApplicationDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<Menu> mainMenu() const { return m_mainMenu; }
    void setMainMenu(std::shared_ptr<Menu> menu) { m_mainMenu = std::move(menu); }

    // Whether the touch bar's customisation command is added to the menus.
    bool isAutomaticCustomizeTouchBarMenuItemEnabled() const { return m_automaticCustomizeTouchBarMenuItem; }
    void setAutomaticCustomizeTouchBarMenuItemEnabled(bool enabled) { m_automaticCustomizeTouchBarMenuItem = enabled; }

    ActivationPolicy activationPolicy() const { return m_activationPolicy; }
    bool setActivationPolicy(ActivationPolicy policy);
    bool isActive() const { return m_active; }
    void activate(bool ignoringOtherApps = false);
    void deactivate();

    // Launch.
    std::string const& mainInterfaceName() const { return m_mainInterfaceName; }
    void setMainInterfaceName(std::string name) { m_mainInterfaceName = std::move(name); }
    void finishLaunching();
    bool didFinishLaunching() const { return m_didFinishLaunching; }
    // An Apple event's dispatch: held until launch lets queued events through (between will-
    // and did-finish-launching), then run in order; after launch, run on the main queue.
    void queueAppleEvent(std::function<void()> dispatch);
    // Launches when not launched yet, runs the main loop until terminated; the exit status.
    int run();
    bool isRunning() const { return m_runLoopRunning; }
    State state() const { return m_state; }

    // A request from the desktop to open files: handed to the delegate at once, launched or not.
    void openFiles(std::vector<std::string> const& paths);
    void replyToOpenOrPrint(ApplicationDelegateReply reply) { m_openReplies.push_back(reply); }
    // Every reply given so far, for whoever sent the request.
    std::vector<ApplicationDelegateReply> const& openOrPrintReplies() const { return m_openReplies; }

    // The standard about panel (AboutPanel), made on first use and kept: each call fills it
    // anew and brings it to the front.
    void orderFrontStandardAboutPanel(AboutPanelOptions const& options);
    std::shared_ptr<AboutPanel> const& standardAboutPanel() const { return m_aboutPanel; }

    // Termination.
    void terminate(std::shared_ptr<Object> const& sender = {});
    void replyToApplicationShouldTerminate(bool shouldTerminate);
    bool hasTerminated() const { return m_state == State::Terminated; }

    // Windows: every window that still exists and has had content or been shown, in the order
    // they came (helper windows such as a popover's are left out).
    std::vector<std::shared_ptr<Window>> windows() const;
    // The visible windows, front to back.
    std::vector<std::shared_ptr<Window>> orderedWindows() const;
    std::shared_ptr<Window> keyWindow() const { return m_keyWindow.lock(); }
    std::shared_ptr<Window> mainWindow() const { return m_mainWindow.lock(); }

    // Actions. With a target, the target alone is asked; without, the responder chain:
    // the key window's first responder and its next responders (a view, its view controller,
    // its superview ..., the window, its window controller), the key window's delegate, then
    // the same for the main window when it is another, then the application and its delegate.
    bool sendAction(Selector action, std::shared_ptr<Object> const& target, std::shared_ptr<Object> const& sender);
    std::shared_ptr<Object> targetForAction(Selector action, std::shared_ptr<Object> const& target = {}) const;
    std::vector<std::shared_ptr<Object>> responderChain() const;
    // While a context menu is open: the clicked view, whose chain comes first.
    void setContextMenuResponder(std::weak_ptr<Responder> responder) { m_contextMenuResponder = std::move(responder); }

    // A key press: the key window's views first, then the main menu; true when one took it.
    bool performKeyEquivalent(Event const& event) override;

    // Appearance: the application's own when set, else the system's.
    std::optional<Appearance> const& appearance() const { return m_appearance; }
    void setAppearance(std::optional<Appearance> appearance);
    Appearance systemAppearance() const { return m_systemAppearance; }
    // The desktop's light or dark setting (the desktop layer, or a test).
    void setSystemAppearance(Appearance appearance);
    Appearance effectiveAppearance() const { return m_appearance.value_or(m_systemAppearance); }

private:
    friend class Window;

    void registerWindow(std::shared_ptr<Window> const& window);
    void windowDidOrderFront(std::shared_ptr<Window> const& window);
    void windowDidOrderOut(std::shared_ptr<Window> const& window);
    void windowDidClose(std::shared_ptr<Window> const& window);
    void setKeyWindow(std::shared_ptr<Window> const& window);
    void setMainWindow(std::shared_ptr<Window> const& window);
    void promoteWindowsAfterOrderingOut(Window const& window);
    void checkTerminateAfterLastWindowClosed();
    void finishTerminating();
    bool hasSheetPreventingTermination() const;
    void effectiveAppearanceMayHaveChanged(Appearance const& before);
    void post(char const* name);

    std::weak_ptr<ApplicationDelegate> m_delegate;
    std::shared_ptr<Menu> m_mainMenu;
    std::vector<std::shared_ptr<Object>> m_mainInterfaceObjects;
    std::string m_mainInterfaceName;
    ActivationPolicy m_activationPolicy = ActivationPolicy::Regular;
    bool m_automaticCustomizeTouchBarMenuItem = false;
    bool m_active = false;
    State m_state = State::NotLaunched;
    bool m_runLoopRunning = false;
    bool m_appleEventsFlow = false;
    bool m_didFinishLaunching = false;
    State m_stateBeforeTerminateRequest = State::NotLaunched;
    std::deque<std::function<void()>> m_pendingAppleEvents;
    std::vector<std::weak_ptr<Window>> m_windows;
    std::vector<std::weak_ptr<Window>> m_windowOrder;
    std::weak_ptr<Window> m_keyWindow;
    std::weak_ptr<Window> m_mainWindow;
    std::weak_ptr<Responder> m_contextMenuResponder;
    std::vector<ApplicationDelegateReply> m_openReplies;
    std::optional<Appearance> m_appearance;
    Appearance m_systemAppearance = Appearance::aqua();
    std::shared_ptr<AboutPanel> m_aboutPanel;
};

}
