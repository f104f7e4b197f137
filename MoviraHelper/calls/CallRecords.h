#pragma once

#include <optional>
#include <string>

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

// What the call detector knows about one call: the kind of call (CallMetadata), when it ran
// (CallProperties) and which application one tick's sighting belongs to
// (ApplicationAndMetadata). Plain values; a change makes a new one. CallProperties travels in
// the call-ended notification as JSON and comes back with the user's answer, so its stored
// form is fixed: the members are named after the fields, dates are seconds since
// 2001-01-01 00:00:00 UTC, absent texts are left out.
struct CallMetadata {
    // The call service ("Zoom", "Google Meet"); absent for an application not known as one.
    std::optional<std::string> serviceName {};
    // The application that holds the call.
    std::optional<std::string> appName {};
    std::optional<std::string> meetingTitle {};
    // The application held separate power assertions for audio input and for audio output.
    bool audioInAndOutAssertionsHaveBeenRecordedSeparately = false;

    // The name under which the call counts: the service name, else the application's name when
    // its audio assertions were separate or the setting does not ask for that; else none, and
    // the call is not taken for one.
    std::optional<std::string> effectiveServiceName() const;
    // "Zoom call", "Teams call: Weekly"; none exactly when there is no effective service name.
    std::optional<std::string> callTitle() const;

    bool operator==(CallMetadata const&) const = default;
};

struct CallProperties {
    kit::Date startedAt {};
    kit::Date lastSeen {};
    CallMetadata metadata {};

    double duration() const { return lastSeen.timeIntervalSince(startedAt); }

    // The JSON form, as bytes.
    kit::Value::Bytes encodedJSON() const;
    // Fails unless the bytes are a JSON object with "startedAt" and "lastSeen" (numbers) and a
    // "metadata" object with the Bool member; a text member may be missing or null. Unknown
    // members are ignored.
    static kit::Result<CallProperties> decodeJSON(kit::Value::Bytes const& bytes);

    bool operator==(CallProperties const&) const = default;
};

// One tick's sighting of a call: the key of the running call it refreshes or starts (a bundle
// identifier, or "TeamViewer") and what was seen.
struct ApplicationAndMetadata {
    std::string bundleIdentifier;
    CallMetadata metadata {};

    bool operator==(ApplicationAndMetadata const&) const = default;
};

// Seconds between 1970-01-01 and 2001-01-01, the epoch of the stored dates.
inline constexpr double kSecondsFrom1970ToReferenceDate = 978307200.0;
