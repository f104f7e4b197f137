#include "Movira/app/AppDelegate.h"

#include "Movira/app/AnalyticsSDK.h"
#include "Movira/app/SampleEntities.h"
#include "Movira/app/ScriptingProperties.h"
#include "Movira/app/TrackerLauncher.h"
#include "Movira/mainwindow/MainWindowController.h"
#include "frameworks/MoviraIntegrations/ResumableIntegrationSetup.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/InAppNotices.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraLegacy/MVStartupManager.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/AnalyticsDateErrorLogger.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "frameworks/MoviraUI/NewsletterOnboardingController.h"
#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"
#include "frameworks/MoviraUI/ScreenTimeOnboardingController.h"
#include "frameworks/MoviraUI/SyncLoginController.h"
#include "frameworks/MoviraUI/SyncManager.h"
#include "frameworks/MoviraUI/UpdateHandler.h"
#include "frameworks/MoviraUI/WhatsNewScreenHandler.h"
#include "kit/desktop/AppleEvent.h"
#include "kit/desktop/AppleEventManager.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Button.h"
#include "kit/ui/DateErrorLogger.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"

namespace {

constexpr auto kRunCountKey = "runCount";
constexpr auto kUserInteractionEvent = "Parvex.UserInteraction";
constexpr auto kUserInteractionLaunchEvent = "Parvex.UserInteraction.launch";
constexpr auto kFirstLaunchEvent = "FirstLaunch";
constexpr auto kVendorUpdateSite = "https://updates.movira.example";
// After the first screen was chosen, so that the Integrations pane opens over it.
constexpr double kResumeIntegrationDelay = 0.5;

// The whole persistent domain, copied as it is to its fallback domain on every launch.
void backupPreferencesDomain(std::string const& name)
{
    auto defaults = kit::UserDefaults::standard();
    auto domain = defaults->persistentDomain(name);
    if (!domain)
        return;
    defaults->setPersistentDomain(std::move(*domain), name + PreferencesHolder::fallbackDomainSuffix());
}

}

std::shared_ptr<AppDelegate> AppDelegate::create()
{
    auto delegate = std::make_shared<AppDelegate>();
    delegate->registerActions();
    return delegate;
}

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::registerActions()
{
    addAction(kShowOnboardingAction, &AppDelegate::showOnboarding);
    addAction(kShowNewsletterSignupFormAction, &AppDelegate::showNewsletterSignupForm);
    addAction(kShowSyncLoginFormAction, &AppDelegate::showSyncLoginForm);
    registerPreferencesActions();
    registerMenuCommandActions();
}

void AppDelegate::setMainWindowController(std::shared_ptr<MainWindowController> controller)
{
    m_mainWindowController = std::move(controller);
}

void AppDelegate::performAfterFinishLaunching(std::function<void()> work)
{
    if (m_didFinishLaunching) {
        work();
        return;
    }
    m_workAfterFinishLaunching.push_back(std::move(work));
}

// Start-up.

void AppDelegate::awakeFromNib()
{
    for (auto const& domain : { MainAppPreferences::defaultsDomainName(), HelperPreferences::defaultsDomainName() })
        kit::GlobalQueue::get(kit::QualityOfService::Utility).async([domain] { backupPreferencesDomain(domain); });
    MainAppPreferences::sharedInstance();
    HelperPreferences::sharedInstance();
    HelperHelper::activateLogging();
    // The date-range picker reports the dates it refuses through this logger.
    kit::DateErrorLogger::install([logger = AnalyticsDateErrorLogger::sharedInstance()](std::string const& context,
                                      std::optional<kit::Date> const& date) { logger->logDateError(context, date); });
    kit::Object::awakeFromNib();
}

void AppDelegate::applicationWillFinishLaunching(kit::Notification const&)
{
    kit::Window::setAllowsAutomaticWindowTabbing(false);
    kit::Application::shared()->setAutomaticCustomizeTouchBarMenuItemEnabled(true);
    // Programs here are installed by the system's packages: there is no Applications folder to
    // offer a move into.
    AnalyticsWrapper::logEvent(kUserInteractionEvent);
    AnalyticsWrapper::logEvent(kUserInteractionLaunchEvent);
    registerGetURLHandler();
    registerMainProgramScripting();
}

void AppDelegate::applicationDidFinishLaunching(kit::Notification const&)
{
    MVHelper::registerHelper();
    if (auto wrapper = DatabaseWrapper::sharedInstance())
        wrapper->generateAllSampleDataIfNeeded();
    m_trackerStart = TrackerLauncher::startHelperAfterLaunch(MVStartupManager::migrateInvalidHelperLoginItems());

    auto const& preferences = MainAppPreferences::sharedInstance();
    auto runCount = preferences->getInt(kRunCountKey).value_or(0);
    showFirstScreen(runCount);
    kit::MainQueue::asyncAfter(kResumeIntegrationDelay, [weak = weakAs<AppDelegate>()] {
        if (auto self = weak.lock())
            self->processPendingResumableIntegration();
    });
    WhatsNewScreenHandler::sharedInstance().updateLastLaunchedVersionNumbers();
    preferences->setInt(runCount + 1, kRunCountKey);
    if (runCount == 0)
        AnalyticsWrapper::logEvent(kFirstLaunchEvent);
    checkForInAppNotices();

    m_didFinishLaunching = true;
    runWorkAfterFinishLaunching();
}

void AppDelegate::showFirstScreen(long long runCount)
{
    if (!MainAppPreferences::sharedInstance()->onboardingHasCompleted()) {
        m_firstScreen = FirstScreen::Onboarding;
        AnalyticsWrapper::logEvent(kOnboardingStartedEvent, std::nullopt, AnalyticsWrapper::kCriticalFlag);
        showOnboardingWindow(false);
        return;
    }
    if (auto screens = WhatsNewScreenHandler::sharedInstance().versionControllersToBeShown(); !screens.empty()) {
        m_firstScreen = FirstScreen::WhatsNew;
        showOnboardingWindow(true, std::move(screens));
        return;
    }
    if (runCount == 1 && !ResumableIntegrationSetup::hasPendingResumableIntegration()) {
        if (auto screenTime = ScreenTimeOnboardingController::makeForWhatsNewScreen()) {
            m_firstScreen = FirstScreen::ScreenTime;
            showOnboardingWindow(true, std::vector<std::shared_ptr<kit::ViewController>> { screenTime });
            return;
        }
    }
    m_firstScreen = FirstScreen::MainWindow;
    showMainWindow();
}

void AppDelegate::checkForInAppNotices()
{
    if (InAppNotices::noticesDisabled(*MainAppPreferences::sharedInstance()))
        return;
    auto identifier = kit::Bundle::main().bundleIdentifier();
    if (!identifier)
        return;
    auto& notices = InAppNotices::shared();
    notices.setNoticesURL(std::string(kVendorUpdateSite) + "/notifications/" + *identifier + ".plist");
    notices.setShowsNoticesOnFirstLaunch(true);
    notices.checkForNotices();
}

void AppDelegate::runWorkAfterFinishLaunching()
{
    auto work = std::move(m_workAfterFinishLaunching);
    m_workAfterFinishLaunching.clear();
    for (auto const& item : work)
        item();
}

// The main window and the onboarding window.

void AppDelegate::showOnboardingWindow(bool showsCloseButton, std::optional<std::vector<std::shared_ptr<kit::ViewController>>> viewControllers)
{
    // A second window in its place would be left open without a controller that answers it.
    if (m_onboardingController)
        return;
    closeMainWindow();
    m_onboardingController = OnboardingWindowControllerV2::create(OnboardingWindowControllerV2::kWindowNibName);
    if (viewControllers)
        m_onboardingController->setViewControllers(std::move(*viewControllers));
    m_onboardingController->setDelegate(weakAs<AppDelegate>());
    m_onboardingController->showWindow();
    if (auto window = m_onboardingController->window()) {
        if (auto closeButton = window->standardWindowButton(kit::WindowButton::Close))
            closeButton->setHidden(!showsCloseButton);
    }
}

void AppDelegate::showMainWindow()
{
    if (m_mainWindowController || m_isTerminating)
        return;
    createSampleEntitiesIfNeeded();
    kit::NotificationCenter::defaultCenter().post(DatabaseWrapper::FlushRequestedNotification());
    UpdateHandler::sharedInstance();
    instantiateMainWindow();
}

void AppDelegate::onboardingWindowDidClose(OnboardingWindowControllerV2&, bool completed,
    std::optional<AnalyticsWrapper::Attributes> analyticsAttributes)
{
    auto const& preferences = MainAppPreferences::sharedInstance();
    if (!preferences->onboardingHasCompleted()) {
        AnalyticsWrapper::logEvent(kInitialOnboardingClosedEvent, analyticsAttributes, AnalyticsWrapper::kCriticalFlag);
        if (completed) {
            AnalyticsWrapper::logEvent(kInitialOnboardingCompletedEvent, analyticsAttributes, AnalyticsWrapper::kCriticalFlag);
            preferences->setOnboardingHasCompleted(true);
            flushAnalyticsBeforeQuit();
        } else {
            AnalyticsWrapper::logEvent(kInitialOnboardingAbandonedEvent, analyticsAttributes, AnalyticsWrapper::kCriticalFlag);
            // While quitting, the quit flow has flushed already.
            if (!m_isTerminating)
                flushAnalyticsBeforeQuit();
        }
    }
    showMainWindow();
    // The window tells this from inside its own closing: its controller may go only once that
    // is over, on the next turn of the main loop.
    kit::MainQueue::async([closed = std::move(m_onboardingController)] { });
    m_onboardingController = nullptr;
}

void AppDelegate::showOnboarding(std::shared_ptr<kit::Object> const&)
{
    if (!m_onboardingController)
        showOnboardingWindow(true);
}

void AppDelegate::showNewsletterSignupForm(std::shared_ptr<kit::Object> const&)
{
    if (m_onboardingController)
        return;
    showOnboardingWindow(true, std::vector<std::shared_ptr<kit::ViewController>> { std::make_shared<NewsletterOnboardingController>() });
}

void AppDelegate::showSyncLoginForm(std::shared_ptr<kit::Object> const&)
{
    syncPreferencesControllerRequestedLogin();
}

void AppDelegate::syncPreferencesControllerRequestedLogin()
{
    if (m_onboardingController)
        return;
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper) {
        kit::logWarning("The sign-in form needs the database, which is not open");
        return;
    }
    auto page = std::make_shared<SyncLoginController>(wrapper->syncManager()->syncCoordinator(), kSyncLoginAnalyticsContext);
    showOnboardingWindow(true, std::vector<std::shared_ptr<kit::ViewController>> { page });
}

void AppDelegate::closeMainWindow()
{
    if (m_mainWindowController)
        m_mainWindowController->close();
    m_mainWindowController = nullptr;
}

void AppDelegate::instantiateMainWindow()
{
    auto controller = kit::Storyboard(MainWindowController::kStoryboardName).instantiateController(MainWindowController::kStoryboardIdentifier);
    m_mainWindowController = std::dynamic_pointer_cast<MainWindowController>(controller);
    if (m_mainWindowController)
        m_mainWindowController->showWindow();
}

// Quitting.

kit::TerminateReply AppDelegate::applicationShouldTerminate(kit::Application&)
{
    if (MainAppPreferences::sharedInstance()->onboardingHasCompleted())
        return kit::TerminateReply::Now;
    m_isTerminating = true;
    AnalyticsWrapper::logEvent(kTerminatingDuringOnboardingEvent, std::nullopt, AnalyticsWrapper::kCriticalFlag);
    if (m_onboardingController)
        m_onboardingController->close();
    flushAnalyticsBeforeQuit();
    kit::MainQueue::asyncAfter(kTerminateDuringOnboardingDelay, [] { kit::Application::shared()->replyToApplicationShouldTerminate(true); });
    return kit::TerminateReply::Later;
}

void AppDelegate::applicationWillTerminate(kit::Notification const&)
{
    m_isTerminating = true;
    kit::NotificationCenter::defaultCenter().post(DatabaseWrapper::FlushRequestedNotification());
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed(kit::Application&)
{
    return true;
}

void AppDelegate::flushAnalyticsBeforeQuit()
{
    AnalyticsSDK::flushCriticalChannel(AnalyticsSDK::installed());
}

// Sample data.

void AppDelegate::createSampleEntitiesIfNeeded()
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper) {
        kit::logWarning("No sample projects or filters are made: the database is not open");
        return;
    }
    SampleEntities::createIfNeeded(*wrapper->db());
}

// URLs of the program's scheme.

void AppDelegate::registerGetURLHandler()
{
    kit::AppleEventManager::shared().setEventHandler(kit::kInternetEventClass, kit::kGetURLEventID,
        [weak = weakAs<AppDelegate>()](kit::AppleEvent const& event, kit::AppleEvent& reply) {
            if (auto self = weak.lock())
                self->handleGetURLEvent(event, reply);
        });
}

void AppDelegate::handleGetURLEvent(kit::AppleEvent const& event, kit::AppleEvent&)
{
    auto directObject = event.directObject();
    if (!directObject)
        return;
    auto url = directObject->asText();
    if (!url)
        return;
    performAfterFinishLaunching([weak = weakAs<AppDelegate>(), url = *url] {
        auto self = weak.lock();
        if (!self)
            return;
        // The first access opens the database that the routes work on.
        DatabaseWrapper::sharedInstance();
        self->handleSchemeURL(url);
    });
}

