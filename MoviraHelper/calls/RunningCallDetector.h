#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "MoviraHelper/calls/CallRecords.h"
#include "MoviraHelper/calls/PowerManagementAssertions.h"
#include "frameworks/MoviraDatabase/UserNotificationCenter.h"
#include "frameworks/MoviraUI/InfoLoggerCallDetector.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Value.h"

class MVActivity;

// The tracker's call detector, handed to the tracking loop at start-up. On every tick it takes a
// power-management snapshot, gathers call candidates from it and from the captured activity,
// keeps the running calls keyed by bundle identifier, and ends each call not seen for longer
// than the threshold: a call of the minimum length is then saved as a time entry or offered
// (notification or editor), as the settings say. It only reads the activity. It answers the
// call-ended notification's responses too. Nothing it knows is stored; the loop calls it on the
// main thread, one call at a time.
class RunningCallDetector final : public InfoLoggerCallDetector,
                                  public UserNotificationCenterDelegate,
                                  public std::enable_shared_from_this<RunningCallDetector> {
    struct Private {
        explicit Private() = default;
    };

public:
    using CallMetadata = ::CallMetadata;
    using CallProperties = ::CallProperties;
    using ApplicationAndMetadata = ::ApplicationAndMetadata;

    static constexpr auto kMeetingPMAssertionDetectedEvent = "RunningCallDetector.meetingPMAssertionDetected";
    static constexpr auto kCallStartDetectedEvent = "RunningCallDetector.callStartDetected";
    static constexpr auto kCallStartDetectedForUnknownApplicationEvent
        = "RunningCallDetector.callStartDetected.forUnknownApplication";
    static constexpr auto kCallEndDetectedEvent = "RunningCallDetector.callEndDetected";
    static constexpr auto kCallEndDetectedForUnknownApplicationEvent = "RunningCallDetector.callEndDetected.forUnknownApplication";

    // The one detector of the program, made on first use.
    static std::shared_ptr<RunningCallDetector> sharedInstance();
    // A detector of its own (tests); it registers the call-ended category like the shared one.
    static std::shared_ptr<RunningCallDetector> create();
    explicit RunningCallDetector(Private) { }

    // InfoLoggerCallDetector. While detection is switched off, no call is reported as running.
    bool hasRunningCall() override;
    std::optional<std::string> descriptionOfRunningCalls() override;
    void updateCallStatusForActivity(MVActivity const* activity) override;

    // UserNotificationCenterDelegate: the call-ended notification's responses.
    void didReceiveResponse(std::string const& categoryIdentifier, UserNotificationActionResponse const& response,
        kit::Value::Dictionary const& userInfo) override;

    std::map<std::string, CallProperties> const& runningCallsByBundleIdentifier() const { return m_runningCallsByBundleIdentifier; }
    std::set<std::string> const& analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers() const
    {
        return m_analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers;
    }

    // Merges one tick's sighting into the running calls.
    void mergeCandidate(ApplicationAndMetadata const& candidate, kit::Date now);
    // Ends the calls not seen for longer than the threshold at `now`, saving or offering each.
    void endCallsOver(kit::Date now);

private:
    enum class Keep { keep, drop };
    Keep endCallIfOver(std::string const& bundleIdentifier, CallProperties const& call, kit::Date now);
    static void logUnknownApplicationEvent(std::string const& name, std::string const& bundleIdentifier,
        std::optional<std::string> const& appName, kit::Value::Dictionary const& extraAttributes);

    std::map<std::string, CallProperties> m_runningCallsByBundleIdentifier;
    std::set<std::string> m_analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers;
    // The last snapshot, kept while the system reports the same assertions.
    std::optional<PowerManagementAssertions> m_assertions;
};
