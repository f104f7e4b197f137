#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/desktop/PowerAssertions.h"
#include "kit/desktop/RunningApplication.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

// One snapshot of the power-management assertions that keep the machine or its display awake,
// reduced to those that can belong to a call, with the processes that hold assertions for audio
// input together with audio output (a call's microphone and speakers) resolved to their
// applications. The call detector asks for the assertions on every tick and builds a new
// snapshot when stillDescribes() says the last one no longer holds. Never fails: unreadable
// data gives empty lists, malformed entries are passed over.
class PowerManagementAssertions {
public:
    // Standard user defaults (Bool), read once: print every snapshot to standard output.
    static constexpr auto kDumpRecordedAssertionsKey = "PowerManagementAssertions_dumpRecordedAssertions";

    struct Assertion {
        // The process the assertion is held for (on whose behalf, when another holds it).
        std::int32_t pid = 0;
        std::optional<std::string> processName;
        std::optional<std::string> type;
        std::optional<kit::Date> startedAt;
        std::optional<std::set<std::string>> resourcesUsed;

        bool operator==(Assertion const&) const = default;
    };

    struct PIDAndRunningApplication {
        std::int32_t pid = 0;
        std::shared_ptr<kit::RunningApplication> application;
        std::optional<std::string> bundleIdentifier;
        std::optional<std::string> applicationName;
        // The process holds an assertion for audio input without audio output, so input and
        // output were taken separately, as call applications do.
        bool audioInAndOutAssertionsHaveBeenRecordedSeparately = false;
    };

    // Takes a snapshot now.
    PowerManagementAssertions();
    // A snapshot of what the system reported, as of `now`.
    PowerManagementAssertions(kit::Result<kit::AssertionsByProcess> assertionsByProcess, kit::Date now);

    std::vector<Assertion> const& assertions() const { return m_assertions; }
    std::vector<PIDAndRunningApplication> const& appsWithMeetingRelatedPMAssertions() const
    {
        return m_appsWithMeetingRelatedPMAssertions;
    }

    // Both lists with their field names and values, for the dump.
    std::string description() const;

    // Whether a snapshot of `assertionsByProcess` as of `now` would be this one: the system
    // reported the same, no assertion has aged out since, the maximum age is the same, and no
    // process had to be resolved to its application (which may have launched or quit since).
    // Never while the snapshots are dumped, since each is printed.
    bool stillDescribes(kit::Result<kit::AssertionsByProcess> const& assertionsByProcess, kit::Date now) const;

    static std::set<std::string> const& audioInputResources();
    static std::set<std::string> const& audioOutputResources();

    // The application of a process: its bundle identifier, and its name without the endings
    // of helper and renderer processes.
    static PIDAndRunningApplication resolveProcess(std::int32_t pid);

private:
    std::vector<Assertion> m_assertions;
    std::vector<PIDAndRunningApplication> m_appsWithMeetingRelatedPMAssertions;
    // What the snapshot was built from; none for a failed or malformed query.
    std::optional<kit::AssertionsByProcess> m_source;
    kit::Date m_takenAt;
    double m_maximumAge = 0;
    // When the first assertion in the list grows too old to count.
    std::optional<kit::Date> m_firstExpiry;
};
