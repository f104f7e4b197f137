#pragma once

#include <optional>

#include "frameworks/MoviraDatabase/IntegrationDescriptor.h"
#include "kit/foundation/Result.h"

class PotentiallyMutableDatabase;

// An integration set-up that cannot finish in one run of the main program (the system asks to
// restart it after a permission was granted) is left pending here, as a setting of the main
// program, and taken up again after the next launch. Only the kind of integration is kept;
// the Integrations pane does the rest. Main thread.
class ResumableIntegrationSetup {
public:
    // The raw value of the pending kind (IntegrationDescriptor), a text.
    static constexpr auto kPendingIntegrationKey = "ResumableIntegrationSetup_pendingIntegration";

    // What resuming shows: the kind whose set-up goes on.
    struct Effect {
        IntegrationDescriptor descriptor;
        bool operator==(Effect const&) const = default;
    };

    static bool hasPendingResumableIntegration();
    // Leaves a set-up of this kind pending; none drops a pending one.
    static void setPendingResumableIntegration(std::optional<IntegrationDescriptor> descriptor);

    // Takes the pending set-up over, once: its effect, and nothing is pending afterwards. None
    // when nothing was pending. A stored kind this version does not know is dropped as well and
    // reported as an error. The set-up resumes in the Integrations pane over `db`.
    static kit::Result<std::optional<Effect>> process(PotentiallyMutableDatabase& db);
};
