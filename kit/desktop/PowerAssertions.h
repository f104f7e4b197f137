#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

namespace kit {

// Keys of one power-management assertion's dictionary, as the platform writes them.
constexpr auto kAssertionTypeKey = "AssertType";
constexpr auto kAssertionNameKey = "AssertName";
constexpr auto kAssertionLevelKey = "AssertLevel";
constexpr auto kAssertionPIDKey = "AssertPID";
constexpr auto kAssertionOnBehalfOfPIDKey = "AssertionOnBehalfOfPID";
constexpr auto kAssertionProcessNameKey = "Process Name";
constexpr auto kAssertionStartWhenKey = "AssertStartWhen";
constexpr auto kAssertionResourcesUsedKey = "ResourcesUsed";

// Assertion types and the level of an assertion that is on.
constexpr auto kAssertionTypePreventUserIdleSystemSleep = "PreventUserIdleSystemSleep";
constexpr auto kAssertionTypePreventUserIdleDisplaySleep = "PreventUserIdleDisplaySleep";
constexpr auto kAssertionTypePreventSystemSleep = "PreventSystemSleep";
constexpr long long kAssertionLevelOn = 255;

// The status of a failed query: the platform's generic I/O error.
constexpr int kPowerAssertionsErrorStatus = static_cast<int>(0xE00002BC);

using AssertionsByProcess = std::map<std::int32_t, Value::Array>;

class PowerAssertionsBackend {
public:
    virtual ~PowerAssertionsBackend() = default;
    virtual Result<AssertionsByProcess> copyAssertionsByProcess() = 0;

    // nullptr puts back the default, which has no assertions to report (the query fails).
    static void install(std::shared_ptr<PowerAssertionsBackend> backend);
    static std::shared_ptr<PowerAssertionsBackend> current();
};

// The power-management assertions that processes hold (keeping the machine or the display
// awake, during a call or a film), listed under the process that holds them. Each entry is a
// dictionary with the keys above; a process may hold one on behalf of another.
class PowerAssertions {
public:
    // The platform's status is the error's code when the query fails.
    static Result<AssertionsByProcess> copyAssertionsByProcess();
};

}
