#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Date.h"

// Looks for new versions of the programs. No update server is configured for this build (it is
// installed and updated through the system's packages), so every check ends by saying so: in
// the log for a check in the background, and in an alert for one the user asked for. The
// tracker touches the shared instance at start-up and checks in the background once.
class UpdateHandler {
    struct Private {
        explicit Private() = default;
    };

public:
    class Updater {
    public:
        struct CheckResult {
            kit::Date date {};
            bool userInitiated = false;
            bool updateAvailable = false;
            std::string message {};
        };

        // Whether an update server is known; never in this build.
        bool isConfigured() const { return false; }
        void checkForUpdatesInBackground();
        // The user's check: the answer is shown in an alert when alerts can be shown.
        void checkForUpdates();
        std::optional<CheckResult> const& lastCheck() const { return m_lastCheck; }

    private:
        CheckResult check(bool userInitiated);
        std::optional<CheckResult> m_lastCheck;
    };

    static std::shared_ptr<UpdateHandler> const& sharedInstance();
    explicit UpdateHandler(Private) { }

    Updater& updater() { return m_updater; }

private:
    Updater m_updater;
};
