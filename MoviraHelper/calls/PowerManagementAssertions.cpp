#include "MoviraHelper/calls/PowerManagementAssertions.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "MoviraHelper/calls/RunningCallDetectorSettings.h"
#include "frameworks/MoviraDatabase/StringHelpers.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"

namespace {

kit::OnceValue<bool> g_dumpEnabled;

bool dumpEnabled()
{
    return g_dumpEnabled.get([] {
        return kit::UserDefaults::standard()->boolForKey(PowerManagementAssertions::kDumpRecordedAssertionsKey).value_or(false);
    });
}

bool sharesElement(std::set<std::string> const& a, std::set<std::string> const& b)
{
    return std::any_of(a.begin(), a.end(), [&](auto const& element) { return b.contains(element); });
}

bool isRelevantType(kit::Value const& type)
{
    auto const* text = type.textPointer();
    return text && (*text == kit::kAssertionTypePreventUserIdleSystemSleep || *text == kit::kAssertionTypePreventUserIdleDisplaySleep);
}

std::optional<std::int32_t> asProcessIdentifier(kit::Value const& value)
{
    auto number = value.asInteger();
    if (!number || *number < std::numeric_limits<std::int32_t>::min() || *number > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*number);
}

std::optional<std::set<std::string>> asTextSet(kit::Value const& value)
{
    auto const* array = value.arrayPointer();
    if (!array)
        return std::nullopt;
    std::set<std::string> texts;
    for (auto const& entry : *array) {
        auto const* text = entry.textPointer();
        if (!text)
            return std::nullopt;
        texts.insert(*text);
    }
    return texts;
}

// The system's dictionary counts only as a whole: a list entry that is no dictionary spoils it.
bool isWellFormed(kit::AssertionsByProcess const& assertionsByProcess)
{
    for (auto const& [pid, list] : assertionsByProcess) {
        for (auto const& entry : list) {
            if (!entry.dictionaryPointer())
                return false;
        }
    }
    return true;
}

std::optional<std::filesystem::path> executableOfProcess(std::int32_t pid)
{
    if (auto application = kit::RunningApplication::withProcessIdentifier(pid)) {
        if (auto executable = application->executableURL())
            return executable;
    }
    return MVHelper::getPathForProcess(pid);
}

// The innermost application bundle the executable lies in: the path up to its last ".app".
std::optional<kit::Bundle> bundleOfExecutable(std::filesystem::path const& executable)
{
    auto path = executable.string();
    auto found = path.rfind(".app");
    if (found == std::string::npos)
        return std::nullopt;
    return kit::Bundle::atPath(path.substr(0, found + 4));
}

std::string describeOptional(std::optional<std::string> const& text)
{
    return text ? "\"" + *text + "\"" : "nil";
}

std::string describeAssertionsByProcess(kit::AssertionsByProcess const& assertionsByProcess)
{
    kit::Value::Dictionary dictionary;
    for (auto const& [pid, list] : assertionsByProcess)
        dictionary[std::to_string(pid)] = list;
    return kit::Value(std::move(dictionary)).description();
}

}

PowerManagementAssertions::PowerManagementAssertions()
    : PowerManagementAssertions(kit::PowerAssertions::copyAssertionsByProcess(), kit::Date::now())
{
}

PowerManagementAssertions::PowerManagementAssertions(kit::Result<kit::AssertionsByProcess> assertionsByProcess,
    kit::Date now)
    : m_takenAt(now)
    , m_maximumAge(RunningCallDetectorSettings::maximumPMAssertionAge())
{
    if (!assertionsByProcess || !isWellFormed(*assertionsByProcess))
        return;
    double const maximumAge = m_maximumAge;

    std::set<std::int32_t> combined;
    std::set<std::int32_t> inputOnly;
    std::set<std::int32_t> other;
    for (auto const& [listedPID, list] : *assertionsByProcess) {
        for (auto const& entry : list) {
            auto const& dictionary = *entry.dictionaryPointer();
            auto level = entry[kit::kAssertionLevelKey].asInteger();
            if (!level || *level != kit::kAssertionLevelOn)
                continue;
            if (!isRelevantType(entry[kit::kAssertionTypeKey]))
                continue;

            Assertion assertion;
            assertion.pid = asProcessIdentifier(entry[kit::kAssertionOnBehalfOfPIDKey]).value_or(listedPID);
            assertion.processName = entry[kit::kAssertionProcessNameKey].asText();
            assertion.type = entry[kit::kAssertionTypeKey].asText();
            assertion.startedAt = entry[kit::kAssertionStartWhenKey].asDate();
            if (dictionary.contains(kit::kAssertionResourcesUsedKey))
                assertion.resourcesUsed = asTextSet(entry[kit::kAssertionResourcesUsedKey]);

            if (assertion.startedAt && now.timeIntervalSince(*assertion.startedAt) >= maximumAge)
                continue;
            if (assertion.startedAt) {
                auto expiry = assertion.startedAt->addingTimeInterval(maximumAge);
                if (!m_firstExpiry || expiry < *m_firstExpiry)
                    m_firstExpiry = expiry;
            }

            if (assertion.resourcesUsed) {
                auto const& resources = *assertion.resourcesUsed;
                if (sharesElement(resources, audioInputResources())) {
                    if (sharesElement(resources, audioOutputResources()))
                        combined.insert(assertion.pid);
                    else
                        inputOnly.insert(assertion.pid);
                } else {
                    other.insert(assertion.pid);
                }
            }
            m_assertions.push_back(std::move(assertion));
        }
    }

    // Input (alone or with output) together with output or some other resource.
    std::set<std::int32_t> meetingRelated = combined;
    for (auto pid : inputOnly) {
        if (other.contains(pid))
            meetingRelated.insert(pid);
    }
    for (auto pid : meetingRelated) {
        auto resolved = resolveProcess(pid);
        resolved.audioInAndOutAssertionsHaveBeenRecordedSeparately = inputOnly.contains(pid);
        m_appsWithMeetingRelatedPMAssertions.push_back(std::move(resolved));
    }

    if (dumpEnabled()) {
        std::printf("PowerManagementAssertions.pmAssertionsDictionary: %s\n",
            describeAssertionsByProcess(*assertionsByProcess).c_str());
        std::printf("PowerManagementAssertions.result: %s\n", description().c_str());
        std::fflush(stdout);
    }
    m_source = std::move(assertionsByProcess).value();
}

bool PowerManagementAssertions::stillDescribes(kit::Result<kit::AssertionsByProcess> const& assertionsByProcess,
    kit::Date now) const
{
    if (dumpEnabled() || !m_appsWithMeetingRelatedPMAssertions.empty())
        return false;
    // A clock set back could make an assertion that was too old count again.
    if (now < m_takenAt || (m_firstExpiry && now >= *m_firstExpiry))
        return false;
    bool const usable = assertionsByProcess && isWellFormed(*assertionsByProcess);
    if (usable != m_source.has_value() || (usable && *assertionsByProcess != *m_source))
        return false;
    return RunningCallDetectorSettings::maximumPMAssertionAge() == m_maximumAge;
}

PowerManagementAssertions::PIDAndRunningApplication PowerManagementAssertions::resolveProcess(std::int32_t pid)
{
    PIDAndRunningApplication resolved;
    resolved.pid = pid;
    resolved.application = kit::RunningApplication::withProcessIdentifier(pid);
    if (resolved.application) {
        resolved.bundleIdentifier = resolved.application->bundleIdentifier();
        resolved.applicationName = resolved.application->localizedName();
    }
    if (!resolved.bundleIdentifier) {
        auto executable = executableOfProcess(pid);
        auto bundle = executable ? bundleOfExecutable(*executable) : std::nullopt;
        if (bundle) {
            resolved.bundleIdentifier = bundle->bundleIdentifier();
            if (!resolved.applicationName)
                resolved.applicationName = bundle->localizedName();
        }
    }
    if (resolved.applicationName) {
        auto name = removingSuffixIfPresent(*resolved.applicationName, " (Renderer)");
        resolved.applicationName = removingSuffixIfPresent(name, " Helper");
    }
    return resolved;
}

std::string PowerManagementAssertions::description() const
{
    std::string text = "PowerManagementAssertions(assertions: [";
    bool first = true;
    for (auto const& assertion : m_assertions) {
        text += first ? "" : ", ";
        first = false;
        text += "Assertion(pid: " + std::to_string(assertion.pid) + ", processName: " + describeOptional(assertion.processName)
            + ", type: " + describeOptional(assertion.type) + ", startedAt: "
            + (assertion.startedAt ? assertion.startedAt->iso8601() : "nil") + ", resourcesUsed: ";
        if (assertion.resourcesUsed) {
            text += "[";
            bool firstResource = true;
            for (auto const& resource : *assertion.resourcesUsed) {
                text += (firstResource ? "\"" : ", \"") + resource + "\"";
                firstResource = false;
            }
            text += "]";
        } else {
            text += "nil";
        }
        text += ")";
    }
    text += "], appsWithMeetingRelatedPMAssertions: [";
    first = true;
    for (auto const& app : m_appsWithMeetingRelatedPMAssertions) {
        text += first ? "" : ", ";
        first = false;
        text += "PIDAndRunningApplication(pid: " + std::to_string(app.pid)
            + ", application: " + (app.application ? app.application->description() : "nil")
            + ", bundleIdentifier: " + describeOptional(app.bundleIdentifier)
            + ", applicationName: " + describeOptional(app.applicationName)
            + ", audioInAndOutAssertionsHaveBeenRecordedSeparately: "
            + (app.audioInAndOutAssertionsHaveBeenRecordedSeparately ? "true" : "false") + ")";
    }
    text += "])";
    return text;
}

std::set<std::string> const& PowerManagementAssertions::audioInputResources()
{
    static std::set<std::string> const resources { "audio-in", "BuiltInMicrophoneDevice" };
    return resources;
}

std::set<std::string> const& PowerManagementAssertions::audioOutputResources()
{
    static std::set<std::string> const resources { "audio-out", "BuiltInSpeakerDevice" };
    return resources;
}
