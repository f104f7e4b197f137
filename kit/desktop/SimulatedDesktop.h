#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kit/desktop/AXElement.h"
#include "kit/desktop/PowerAssertions.h"
#include "kit/desktop/Screens.h"
#include "kit/desktop/SimulatedApplication.h"
#include "kit/desktop/SimulatedElement.h"
#include "kit/desktop/UserInput.h"
#include "kit/desktop/UserNotificationCenter.h"
#include "kit/desktop/WindowList.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

// An in-memory desktop that stands behind every desktop interface at once: screens,
// permissions, installed and running applications with their accessibility trees, window-list
// entries and power assertions, the user's presence, a notification server, and a timeline of
// changes replayed on the main run loop. Tests build one in code or load one from a file
// (SimulatedDesktopFile); install() makes it the desktop of the process.
class SimulatedDesktop final : public std::enable_shared_from_this<SimulatedDesktop>,
                               public AccessibilityBackend,
                               public WorkspaceBackend,
                               public WindowListBackend,
                               public ScreenBackend,
                               public PowerAssertionsBackend,
                               public UserInputBackend,
                               public UserNotificationBackend {
    struct Private { };

public:
    explicit SimulatedDesktop(Private);

    // The timeout of accessibility calls until the program sets one.
    static constexpr double kDefaultMessagingTimeout = 6.0;

    // Changes a timeline makes. Applications are named by process identifier.
    struct Activate {
        std::int32_t processIdentifier = 0;
    };
    struct SetAttribute {
        std::string element; // an element identifier
        std::string attribute;
        Value value;
        std::optional<AXError> error; // when set, reads of the attribute fail with it instead
    };
    struct Launch {
        std::int32_t processIdentifier = 0;
    };
    struct Quit {
        std::int32_t processIdentifier = 0;
    };
    struct TakeAssertion {
        std::int32_t processIdentifier = 0;
        SimulatedApplication::Assertion assertion;
        std::optional<double> age; // seconds it has already been held when taken
    };
    struct ReleaseAssertion {
        std::int32_t processIdentifier = 0;
        std::string identifier;
    };
    struct SetUserIdle {
        bool idle = true;
    };
    using Change = std::variant<Activate, SetAttribute, Launch, Quit, TakeAssertion, ReleaseAssertion, SetUserIdle>;
    struct TimelineStep {
        double at = 0; // seconds after the start of the replay
        Change change;
    };

    static std::shared_ptr<SimulatedDesktop> create();
    ~SimulatedDesktop() override;

    // Makes this the desktop every interface reads; uninstall() puts back the defaults.
    void install();
    static void uninstall();
    bool isInstalled() const;

    // Screens and permissions.
    void addScreen(ScreenDescription screen);
    void setAccessibilityTrusted(bool trusted);
    void setScreenRecordingAllowed(bool allowed);
    int screenRecordingRequestCount() const;
    void setNotificationsAllowed(bool allowed); // the user's answer when the program asks

    // Applications. A running application starts its run at once; others wait for launch().
    enum class InitialState { Running, NotRunning };
    std::shared_ptr<SimulatedApplication> addApplication(SimulatedApplication::Description description,
        InitialState state = InitialState::Running);
    // The same for an application described only by these (no bundle identifier when empty).
    std::shared_ptr<SimulatedApplication> addApplication(std::int32_t processIdentifier, std::string const& bundleIdentifier,
        std::string const& name, InitialState state = InitialState::Running);
    std::shared_ptr<SimulatedApplication> application(std::int32_t processIdentifier) const;
    std::vector<std::shared_ptr<SimulatedApplication>> applications() const;
    std::shared_ptr<SimulatedElement> elementWithIdentifier(std::string const& identifier) const;

    // Changes, as the timeline makes them; each fails for an application it cannot apply to.
    Status apply(Change const& change);
    Status activate(std::int32_t processIdentifier);
    Status launch(std::int32_t processIdentifier);
    Status quit(std::int32_t processIdentifier);
    void setUserIdle(bool idle, double alreadyIdleSeconds = 0);
    // The user moved to another space: posts the workspace's notification.
    void switchSpace();

    // The timeline: steps run on the main run loop, each `at` seconds after startTimeline().
    void addTimelineStep(TimelineStep step);
    std::vector<TimelineStep> const& timeline() const { return m_timeline; }
    // The time of the last step (0 without steps).
    double timelineDuration() const;
    void startTimeline();
    void stopTimeline();
    // Steps that could not be applied when their time came, one message each.
    std::vector<std::string> timelineErrors() const;

    // What the program did to the desktop, for tests.
    double messagingTimeout() const;
    // Seconds the program would have waited on applications that do not answer.
    double secondsSpentWaiting() const;
    std::vector<std::string> openedURLs() const;
    // The file URLs shown in the file viewer, one list per request; the paths whose icons were asked.
    std::vector<std::vector<std::string>> revealedURLs() const;
    std::vector<std::filesystem::path> requestedIcons() const;
    std::vector<UserNotification> shownNotifications() const;
    // The user clicks a shown notification (kUserNotificationDefaultActionIdentifier), one of
    // its buttons, or closes it (kUserNotificationDismissActionIdentifier).
    Status respondToNotification(std::string const& identifier, std::string const& actionIdentifier);
    void setPowerAssertionsFailure(std::optional<int> status);

    // AccessibilityBackend
    Result<AXElementRef> applicationElement(std::int32_t processIdentifier) override;
    AXElementRef systemWideElement() override;
    bool isProcessTrusted() override;
    // WorkspaceBackend
    std::shared_ptr<RunningApplication> frontmostApplication() override;
    std::vector<std::shared_ptr<RunningApplication>> runningApplications() override;
    Result<std::shared_ptr<RunningApplication>> launchApplication(std::string const& bundleIdentifier) override;
    Status openURL(std::string const& url) override;
    std::optional<std::filesystem::path> pathForApplication(std::string const& bundleIdentifier) override;
    std::optional<std::filesystem::path> fullPathForApplication(std::string const& name) override;
    Status activateFileViewerSelectingURLs(std::vector<std::string> const& urls) override;
    WorkspaceIcon iconForFile(std::filesystem::path const& path) override;
    // WindowListBackend
    Value::Array copyWindowInfo(WindowListOption options) override;
    bool preflightScreenCaptureAccess() override;
    bool requestScreenCaptureAccess() override;
    // ScreenBackend
    std::vector<ScreenDescription> screens() override;
    // PowerAssertionsBackend
    Result<AssertionsByProcess> copyAssertionsByProcess() override;
    // UserInputBackend
    double secondsSinceLastUserInput() override;
    // UserNotificationBackend
    void requestAuthorization(UserNotificationAuthorizationOption options, std::function<void(bool)> answer) override;
    UserNotificationAuthorizationStatus authorizationStatus() override;
    Status show(UserNotification const& notification, std::optional<UserNotificationCategory> const& category) override;
    void remove(std::vector<std::string> const& identifiers) override;

    // For the element handles and the tree.
    std::recursive_mutex& mutex() const { return *m_mutex; }
    bool isTrusted() const;
    void chargeWait(double seconds);
    double effectiveTimeout(std::optional<double> elementTimeout) const;
    void setMessagingTimeout(double seconds);
    std::vector<std::shared_ptr<SimulatedApplication>> applicationsFrontToBack() const;
    void registerIdentifier(std::string const& identifier, std::shared_ptr<SimulatedElement> const& element);
    void unregisterIdentifier(std::string const& identifier);
    std::int64_t assignWindowNumber(std::int64_t requested);
    // Counts every change to what the accessibility interface reports (trees, attributes,
    // permission, runs, answering), for AXElement::generation.
    void noteAccessibilityChange() { m_accessibilityGeneration.fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t accessibilityGeneration() const { return m_accessibilityGeneration.load(std::memory_order_relaxed); }

private:
    void postWorkspaceNotification(std::string const& name, std::shared_ptr<RunningApplication> const& application);
    std::shared_ptr<SimulatedApplication> applicationLocked(std::int32_t processIdentifier) const;
    void startRun(SimulatedApplication& application);

    std::shared_ptr<std::recursive_mutex> m_mutex;
    std::vector<ScreenDescription> m_screens;
    bool m_trusted = true;
    bool m_screenRecordingAllowed = false;
    int m_screenRecordingRequests = 0;
    bool m_notificationsAllowed = true;
    UserNotificationAuthorizationStatus m_notificationStatus = UserNotificationAuthorizationStatus::NotDetermined;
    std::vector<std::shared_ptr<SimulatedApplication>> m_applications; // in the order they were added
    std::vector<std::int32_t> m_launchOrder;
    std::vector<std::int32_t> m_activationOrder; // front first
    std::optional<std::int32_t> m_frontmost;
    std::map<std::string, std::weak_ptr<SimulatedElement>> m_identifiers;
    std::int64_t m_nextWindowNumber = 100;
    std::optional<double> m_idleSinceUptime;
    double m_messagingTimeout = kDefaultMessagingTimeout;
    double m_secondsSpentWaiting = 0;
    std::vector<std::string> m_openedURLs;
    std::vector<std::vector<std::string>> m_revealedURLs;
    std::vector<std::filesystem::path> m_requestedIcons;
    std::vector<UserNotification> m_shownNotifications;
    std::optional<int> m_powerAssertionsFailure;
    AXElementRef m_systemWide;
    std::vector<TimelineStep> m_timeline;
    std::vector<std::string> m_timelineErrors;
    std::vector<ScheduledWork> m_scheduledSteps;
    std::atomic<std::uint64_t> m_accessibilityGeneration { 0 };
};

}
