#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Movira/app/TrackerLauncher.h"
#include "frameworks/MoviraUI/OnboardingWindowControllerV2Element.h"
#include "kit/ui/Application.h"
#include "kit/ui/Object.h"
#include "kit/ui/UserInterfaceValidation.h"

class GroupingListViewController;
class IntegrationsPreferencesViewController;
class MainWindowController;
class OnboardingWindowControllerV2;
class PreferencesWindowControllerWithUndo;
class ProjectLinkSelection;
class SyncPreferencesControllerDelegate;
enum class RequestedDateRange;

namespace kit {
class AppleEvent;
class ViewController;
class WindowController;
}

// The main program's application delegate, made once by the main interface (MainMenuNib). It
// wires and forwards: start-up (StartupSequence), the one main window or the one onboarding
// window, the queue of work that waits until launching is over, and quitting. Other parts of
// the shell (the URL scheme, preferences, menu commands, backup import) add their members in
// their own sections below. It owns everything its fields refer to for the life of the program.
class AppDelegate final : public kit::Object,
                          public kit::ApplicationDelegate,
                          public kit::MenuItemValidation,
                          public OnboardingWindowControllerV2Delegate {
public:
    // Actions of the application menu that open onboarding pages.
    static constexpr auto kShowOnboardingAction = "showOnboarding:";
    static constexpr auto kShowNewsletterSignupFormAction = "showNewsletterSignupForm:";
    static constexpr auto kShowSyncLoginFormAction = "showSyncLoginForm:";

    // Usage events of the first-run onboarding, all sent with the critical flag.
    static constexpr auto kOnboardingStartedEvent = "AppDelegate.onboardingStarted";
    static constexpr auto kInitialOnboardingClosedEvent = "AppDelegate.initialOnboardingClosed";
    static constexpr auto kInitialOnboardingCompletedEvent = "AppDelegate.initialOnboardingCompleted";
    static constexpr auto kInitialOnboardingAbandonedEvent = "AppDelegate.initialOnboardingAbandoned";
    static constexpr auto kTerminatingDuringOnboardingEvent = "AppDelegate.terminatingDuringOnboarding";
    // The analytics context of the sign-in form, from the menu and from the Account pane.
    static constexpr auto kSyncLoginAnalyticsContext = "showSyncLoginForm";
    // How long a quit during the first onboarding waits for the analytics before it ends.
    static constexpr double kTerminateDuringOnboardingDelay = 2.0;

    static std::shared_ptr<AppDelegate> create();
    AppDelegate();
    ~AppDelegate() override;

    // Fields.
    std::shared_ptr<MainWindowController> const& mainWindowController() const { return m_mainWindowController; }
    void setMainWindowController(std::shared_ptr<MainWindowController> controller);
    std::shared_ptr<OnboardingWindowControllerV2> const& onboardingController() const { return m_onboardingController; }
    bool isTerminating() const { return m_isTerminating; }
    bool didFinishLaunching() const { return m_didFinishLaunching; }
    // Work that needs a launched program: run at once after launching, queued before.
    void performAfterFinishLaunching(std::function<void()> work);
    std::size_t queuedWorkCount() const { return m_workAfterFinishLaunching.size(); }

    // Start-up.
    enum class FirstScreen { NotChosen, Onboarding, WhatsNew, ScreenTime, MainWindow };
    FirstScreen firstScreen() const { return m_firstScreen; }
    // How the tracker's start went; none before launching.
    std::shared_ptr<TrackerLauncher::Report const> const& trackerStart() const { return m_trackerStart; }
    void awakeFromNib() override;
    void applicationWillFinishLaunching(kit::Notification const& notification) override;
    void applicationDidFinishLaunching(kit::Notification const& notification) override;

    // The main window and the onboarding window.
    void showOnboardingWindow(bool showsCloseButton, std::optional<std::vector<std::shared_ptr<kit::ViewController>>> viewControllers = std::nullopt);
    void showMainWindow();
    void onboardingWindowDidClose(OnboardingWindowControllerV2& controller, bool completed,
        std::optional<AnalyticsWrapper::Attributes> analyticsAttributes) override;
    void showOnboarding(std::shared_ptr<kit::Object> const& sender);
    void showNewsletterSignupForm(std::shared_ptr<kit::Object> const& sender);
    void showSyncLoginForm(std::shared_ptr<kit::Object> const& sender);
    // The Account pane's request for the sign-in form (and the menu command's body).
    void syncPreferencesControllerRequestedLogin();

    // Quitting.
    kit::TerminateReply applicationShouldTerminate(kit::Application& application) override;
    void applicationWillTerminate(kit::Notification const& notification) override;
    bool applicationShouldTerminateAfterLastWindowClosed(kit::Application& application) override;
    void flushAnalyticsBeforeQuit();

    // Sample projects and filters for the sidebar, before a main window is built.
    void createSampleEntitiesIfNeeded();

    // URLs of the program's scheme: the GetURL event, queued until launching is over.
    void handleGetURLEvent(kit::AppleEvent const& event, kit::AppleEvent& reply);
    void handleSchemeURL(std::string const& url);

    // Files the desktop asks the program to open.
    void applicationOpenFiles(kit::Application& application, std::vector<std::string> const& paths) override;

    // The preferences window.
    void processPendingResumableIntegration();

    // Application menu commands and their validation (AppDelegateMenuCommands.cpp), the about
    // panel (AppDelegateAboutPanel.cpp) and the import of opened backups (AppDelegateBackupImport.cpp).
    static constexpr auto kStartHelperAction = "startHelper:";
    static constexpr auto kOpenWebsiteAction = "openWebsite:";
    static constexpr auto kShowHelpAction = "showHelp:";
    static constexpr auto kShowWebAppHelpAction = "showWebAppHelp:";
    static constexpr auto kShowWebAPIHelpAction = "showWebAPIHelp:";
    static constexpr auto kShowZapierHelpAction = "showZapierHelp:";
    static constexpr auto kShowQuickStartGuideAction = "showQuickStartGuide:";
    static constexpr auto kContactSupportAction = "contactSupport:";
    static constexpr auto kCheckForUpdatesAction = "checkForUpdates:";
    static constexpr auto kShowAboutPanelAction = "showAboutPanel:";
    // Read only: true keeps contacting support from starting an update check.
    static constexpr auto kDoNotCheckForUpdatesWhenContactingSupportKey = "AppDelegate.doNotCheckForUpdatesWhenContactingSupport";
    static constexpr auto kCreateSupportRequestEvent = "AppDelegate.createSupportRequest";
    static constexpr auto kImportFromPackageEvent = "AppDelegate.MovirasImporter.importFromPackage";
    static constexpr auto kCreditsResourceName = "Credits";
    static constexpr auto kCreditsResourceExtension = "html";
    // The help pages of the vendor's web site.
    static constexpr auto kWebAppHelpPath = "/appHelp/webApp";
    static constexpr auto kWebAPIHelpPath = "/appHelp/webAPI";
    static constexpr auto kZapierHelpPath = "/appHelp/zapier";

    bool validateMenuItem(kit::MenuItem& item) override;
    void startHelper(std::shared_ptr<kit::Object> const& sender);
    void openWebsite(std::shared_ptr<kit::Object> const& sender);
    void showHelp(std::shared_ptr<kit::Object> const& sender);
    void showWebAppHelp(std::shared_ptr<kit::Object> const& sender);
    void showWebAPIHelp(std::shared_ptr<kit::Object> const& sender);
    void showZapierHelp(std::shared_ptr<kit::Object> const& sender);
    void showQuickStartGuide(std::shared_ptr<kit::Object> const& sender);
    void contactSupport(std::shared_ptr<kit::Object> const& sender);
    void checkForUpdates(std::shared_ptr<kit::Object> const& sender);
    void showAboutPanel(std::shared_ptr<kit::Object> const& sender);
    // Opens the address with the program that handles it; a text that is no URL opens nothing.
    static void openURLString(std::string const& text);
    // Imports the first backup package among the paths, if any, and says how it went; the
    // open-files request of the desktop (and of a second launch) ends here.
    enum class ImportOutcome { NoPackage, Succeeded, Failed, NotAttempted };
    ImportOutcome importBackupFiles(std::vector<std::string> const& paths);

private:
    void registerActions();
    void registerMenuCommandActions();
    // Start-up steps.
    void registerGetURLHandler();
    void showFirstScreen(long long runCount);
    void checkForInAppNotices();
    void runWorkAfterFinishLaunching();
    // The main window from the storyboard "Main", when it yields a main window controller.
    void instantiateMainWindow();
    // Closes the main window, and lets go of its controller for good.
    void closeMainWindow();

    std::shared_ptr<MainWindowController> m_mainWindowController;
    bool m_isTerminating = false;
    bool m_didFinishLaunching = false;
    std::vector<std::function<void()>> m_workAfterFinishLaunching;
    std::shared_ptr<OnboardingWindowControllerV2> m_onboardingController;
    std::optional<std::vector<std::shared_ptr<kit::ViewController>>> m_preferencesControllerPanes;
    std::shared_ptr<kit::WindowController> m_preferencesController;
    FirstScreen m_firstScreen = FirstScreen::NotChosen;
    std::shared_ptr<TrackerLauncher::Report const> m_trackerStart;

    // The preferences window, the URL scheme's routes and the scripting interface
    // (AppDelegatePreferences.cpp, URLSchemeDispatcher.cpp, ScriptingProperties.cpp).
public:
    static constexpr auto kShowPreferencesAction = "showPreferences:";
    static constexpr auto kShowCalendarPreferencesAction = "showCalendarPreferences";

    // The panes in toolbar order, built on first use; without a shared database wrapper only
    // the five that need no database.
    std::vector<std::shared_ptr<kit::ViewController>> const& preferencesControllerPanes();
    // The preferences window's controller, built with the panes on first use.
    std::shared_ptr<PreferencesWindowControllerWithUndo> preferencesController();
    // Shows the window, centred, on whatever pane it shows.
    void showPreferences(std::shared_ptr<kit::Object> const& sender);
    void showCalendarPreferences();
    std::shared_ptr<IntegrationsPreferencesViewController> showIntegrationsPreferences();
    // Shows the window, centred, on the first pane that is a `Pane` (a subclass counts) and
    // gives it; none when no pane is one.
    template<typename Pane>
    std::shared_ptr<Pane> showPreferencePane()
    {
        return std::dynamic_pointer_cast<Pane>(
            showFirstPreferencePaneWhere([](kit::ViewController const* pane) { return dynamic_cast<Pane const*>(pane) != nullptr; }));
    }

    // The main window's project list; none without a main window or its content.
    std::shared_ptr<GroupingListViewController> currentProjectListController();
    bool selectProjectsFromLink(std::string const& text);
    void editTaskActivityFromURL(std::int64_t taskActivityID);

private:
    void registerPreferencesActions();
    std::shared_ptr<kit::ViewController> showFirstPreferencePaneWhere(std::function<bool(kit::ViewController const*)> const& matches);
    void showPreferencePaneFromLink(std::string const& text);
    void showRequestedDateRange(RequestedDateRange range);

    std::shared_ptr<ProjectLinkSelection> m_projectLinkSelection;
    // Hands the Account pane's sign-in request to this delegate; the pane holds it weakly.
    std::shared_ptr<SyncPreferencesControllerDelegate> m_syncSignInRequester;
};
