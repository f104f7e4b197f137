#include "MoviraHelper/calls/RunningCallDetector.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "MoviraHelper/calls/CallEndedNotification.h"
#include "MoviraHelper/calls/CallSignals.h"
#include "MoviraHelper/calls/CallTimeEntries.h"
#include "MoviraHelper/calls/PowerManagementAssertions.h"
#include "MoviraHelper/calls/RunningCallDetectorSettings.h"
#include "frameworks/MoviraDatabase/ApplicationList.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/DurationFormatter.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/TaskActivityDescriptor.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/RunLoop.h"

namespace {

constexpr auto kNil = "(nil)";

// What happened to an ended call, for the usage events.
namespace ActionTaken {
constexpr auto tooShort = "tooShort";
constexpr auto save = "save";
constexpr auto saveAndEdit = "saveAndEdit";
constexpr auto none = "none";
constexpr auto popover = "popover";
constexpr auto notification = "notification";
constexpr auto popoverNotificationWasDenied = "popover_notificationWasDenied";
}

std::string lowercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Browsers and a few helpers hold audio for many reasons; they would only flood the events.
bool isListedException(std::string const& bundleIdentifier)
{
    auto const& browsers = ApplicationList::webBrowsing();
    if (std::any_of(browsers.begin(), browsers.end(),
            [&](auto const& browser) { return bundleIdentifier.find(browser) != std::string::npos; }))
        return true;
    auto lower = lowercased(bundleIdentifier);
    return lower.find("firefox") != std::string::npos || lower.find("mozilla") != std::string::npos
        || lower.find("stack.io") != std::string::npos;
}

// Runs the block on the main thread: at once when already there.
void onMainThread(std::function<void()> block)
{
    if (kit::isMainThread()) {
        block();
        return;
    }
    kit::MainQueue::async(std::move(block));
}

std::shared_ptr<OngoingTaskActivityManager> ongoingTaskActivityManager()
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper || !wrapper->activityWriter())
        return nullptr;
    return wrapper->activityWriter()->ongoingTaskActivityManager();
}

// The saving path: the call becomes a time entry at once. Gives the entry, none when it failed.
std::optional<TaskActivity> saveCallAsTimeEntry(CallProperties const& call)
{
    TaskActivityDescriptor descriptor;
    descriptor.start = call.startedAt.withoutFractionalSeconds();
    descriptor.end = call.lastSeen.withoutFractionalSeconds();
    descriptor.title = call.metadata.callTitle();
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper || !wrapper->db())
        return std::nullopt;
    std::optional<TaskActivity> created;
    bool applied = wrapper->db()->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& mutator) -> kit::Status {
        auto entry = descriptor.createTaskActivity(mutator, true);
        if (!entry)
            return entry.error();
        created = std::move(*entry);
        return {};
    });
    // A mutation that fails after the body (the commit) is rolled back: the entry does not exist.
    if (!applied)
        return std::nullopt;
    return created;
}

}

std::shared_ptr<RunningCallDetector> RunningCallDetector::sharedInstance()
{
    static auto const instance = create();
    return instance;
}

std::shared_ptr<RunningCallDetector> RunningCallDetector::create()
{
    auto detector = std::make_shared<RunningCallDetector>(Private {});
    CallEndedNotification::registerCategory(detector);
    return detector;
}

bool RunningCallDetector::hasRunningCall()
{
    // Switched off, the table is frozen: its calls are not running for anyone.
    if (!RunningCallDetectorSettings::pmAssertionBasedCallDetectionEnabled())
        return false;
    return std::any_of(m_runningCallsByBundleIdentifier.begin(), m_runningCallsByBundleIdentifier.end(),
        [](auto const& entry) { return entry.second.metadata.effectiveServiceName().has_value(); });
}

std::optional<std::string> RunningCallDetector::descriptionOfRunningCalls()
{
    if (!RunningCallDetectorSettings::pmAssertionBasedCallDetectionEnabled())
        return std::nullopt;
    std::vector<CallProperties> calls;
    for (auto const& [bundleIdentifier, call] : m_runningCallsByBundleIdentifier)
        calls.push_back(call);
    std::stable_sort(calls.begin(), calls.end(), [](auto const& a, auto const& b) { return a.startedAt < b.startedAt; });

    std::string description;
    for (auto const& call : calls) {
        auto title = call.metadata.callTitle();
        if (!title)
            continue;
        if (!description.empty())
            description += ", ";
        description += *title + " (" + DurationFormatter::fromCaseIndex(4)->format(call.duration()) + ")";
    }
    if (description.empty())
        return std::nullopt;
    return description;
}

void RunningCallDetector::updateCallStatusForActivity(MVActivity const* activity)
{
    if (!RunningCallDetectorSettings::pmAssertionBasedCallDetectionEnabled())
        return;
    auto now = kit::Date::now();
    auto assertionsByProcess = kit::PowerAssertions::copyAssertionsByProcess();
    if (!m_assertions || !m_assertions->stillDescribes(assertionsByProcess, now))
        m_assertions.emplace(std::move(assertionsByProcess), now);
    auto const& snapshot = *m_assertions;

    for (auto const& app : snapshot.appsWithMeetingRelatedPMAssertions()) {
        auto bundleIdentifier = app.application ? app.application->bundleIdentifier() : std::nullopt;
        if (!bundleIdentifier || m_analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers.contains(*bundleIdentifier)
            || !app.audioInAndOutAssertionsHaveBeenRecordedSeparately)
            continue;
        m_analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers.insert(*bundleIdentifier);
        AnalyticsWrapper::logEvent(kMeetingPMAssertionDetectedEvent,
            kit::Value::Dictionary {
                { "bundleIdentifier", *bundleIdentifier },
                { "applicationName", app.applicationName.value_or(kNil) },
            });
    }

    auto candidates
        = CallSignals::callCandidatesFromAssertions(snapshot.assertions(), snapshot.appsWithMeetingRelatedPMAssertions(), activity);
    if (RunningCallDetectorSettings::browserBasedCallDetectionEnabled()) {
        for (auto& candidate : CallSignals::browserMeetingCandidates(snapshot.appsWithMeetingRelatedPMAssertions(), activity))
            candidates.push_back(std::move(candidate));
    }
    for (auto const& candidate : candidates)
        mergeCandidate(candidate, now);
    endCallsOver(now);
}

void RunningCallDetector::mergeCandidate(ApplicationAndMetadata const& candidate, kit::Date now)
{
    auto const& seen = candidate.metadata;
    auto running = m_runningCallsByBundleIdentifier.find(candidate.bundleIdentifier);
    if (running != m_runningCallsByBundleIdentifier.end()) {
        auto const& known = running->second.metadata;
        CallMetadata merged {
            seen.serviceName ? seen.serviceName : known.serviceName,
            seen.appName ? seen.appName : known.appName,
            seen.meetingTitle ? seen.meetingTitle : known.meetingTitle,
            seen.audioInAndOutAssertionsHaveBeenRecordedSeparately || known.audioInAndOutAssertionsHaveBeenRecordedSeparately,
        };
        running->second = CallProperties { running->second.startedAt, now, std::move(merged) };
        return;
    }
    m_runningCallsByBundleIdentifier.emplace(candidate.bundleIdentifier, CallProperties { now, now, seen });
    AnalyticsWrapper::logEvent(kCallStartDetectedEvent, kit::Value::Dictionary { { "bundleIdentifier", candidate.bundleIdentifier } });
    if (!seen.serviceName)
        logUnknownApplicationEvent(kCallStartDetectedForUnknownApplicationEvent, candidate.bundleIdentifier, seen.appName, {});
}

void RunningCallDetector::endCallsOver(kit::Date now)
{
    // Saving or offering may run other code; work on a copy and keep what it does not end.
    auto calls = m_runningCallsByBundleIdentifier;
    for (auto const& [bundleIdentifier, call] : calls) {
        if (endCallIfOver(bundleIdentifier, call, now) == Keep::drop)
            m_runningCallsByBundleIdentifier.erase(bundleIdentifier);
    }
}

RunningCallDetector::Keep RunningCallDetector::endCallIfOver(std::string const& bundleIdentifier, CallProperties const& call,
    kit::Date now)
{
    if (now.timeIntervalSince(call.lastSeen) <= RunningCallDetectorSettings::thresholdForConsideringACallToBeOver())
        return Keep::keep;

    auto const& metadata = call.metadata;
    AnalyticsWrapper::logEvent(kCallEndDetectedEvent,
        kit::Value::Dictionary {
            { "bundleIdentifier", bundleIdentifier },
            { "appName", metadata.appName.value_or(kNil) },
            { "appNamePresent", metadata.appName.has_value() },
            { "serviceNamePresent", metadata.serviceName.has_value() },
            { "meetingTitlePresent", metadata.meetingTitle.has_value() },
            { "serviceName", metadata.serviceName.value_or(kNil) },
            { "serviceNamePresent." + bundleIdentifier, metadata.serviceName.has_value() },
            { "meetingTitlePresent." + bundleIdentifier, metadata.meetingTitle.has_value() },
            { "duration", AnalyticsWrapper::roundNumberToLogScale(call.duration()) },
        });

    // Shared with the answer to the permission request, which may come later.
    auto action = std::make_shared<std::string>(ActionTaken::tooShort);

    // Only a call that counts can become a time entry: one that does not has no title.
    auto manager = ongoingTaskActivityManager();
    bool offerable = metadata.effectiveServiceName() && call.duration() >= RunningCallDetectorSettings::minimumCallDurationForNotifying()
        && manager && !manager->hasRunningActivity();
    if (offerable) {
        auto mode = callNotificationMode(*HelperPreferences::sharedInstance());
        if (RunningCallDetectorSettings::immediatelySaveTimeEntriesForCalls()) {
            *action = ActionTaken::save;
            auto created = saveCallAsTimeEntry(call);
            if (created && mode != HelperPreferencesCallNotificationMode::nothing) {
                *action = ActionTaken::saveAndEdit;
                if (auto current = ongoingTaskActivityManager())
                    current->editTaskActivity(*created, kit::PopoverSubstituteWindow::Placement::NearPointer);
            }
        } else {
            switch (mode) {
            case HelperPreferencesCallNotificationMode::nothing: *action = ActionTaken::none; break;
            case HelperPreferencesCallNotificationMode::popover:
                *action = ActionTaken::popover;
                CallTimeEntries::createTaskForCall(call, bundleIdentifier);
                break;
            case HelperPreferencesCallNotificationMode::notification:
                UserNotificationCenter::sharedInstance().withNotificationPermission([call, bundleIdentifier, action](bool permitted) {
                    // The answer may come on the centre's thread; the windows and the action
                    // belong to the main thread.
                    onMainThread([call, bundleIdentifier, action, permitted] {
                        if (permitted) {
                            *action = ActionTaken::notification;
                            CallEndedNotification::presentCallEndedNotification(call, bundleIdentifier);
                        } else {
                            *action = ActionTaken::popoverNotificationWasDenied;
                            CallTimeEntries::createTaskForCall(call, bundleIdentifier);
                        }
                    });
                });
                break;
            }
        }
        RunningCallDetectorSettings::setLastDetectedCallDate(kit::Date::now());
    }

    if (!metadata.serviceName)
        logUnknownApplicationEvent(kCallEndDetectedForUnknownApplicationEvent, bundleIdentifier, metadata.appName,
            kit::Value::Dictionary { { "actionTaken", *action } });
    return Keep::drop;
}

void RunningCallDetector::logUnknownApplicationEvent(std::string const& name, std::string const& bundleIdentifier,
    std::optional<std::string> const& appName, kit::Value::Dictionary const& extraAttributes)
{
    if (isListedException(bundleIdentifier))
        return;
    auto attributes = extraAttributes;
    attributes["bundleIdentifier"] = bundleIdentifier;
    attributes["appName"] = appName.value_or(kNil);
    AnalyticsWrapper::logEvent(name, attributes);
}

void RunningCallDetector::didReceiveResponse(std::string const& categoryIdentifier, UserNotificationActionResponse const& response,
    kit::Value::Dictionary const& userInfo)
{
    CallEndedNotification::handleResponse(categoryIdentifier, response, userInfo);
}
