#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Date.h"

// The programs' front end to software updates: an optional updater, which checks, and an
// optional user driver, the standard interface that shows a check's answer. The menus ask
// for both anew each time, so tests install their own and a build may install none.
//
// This build is installed and updated through the system's packages and knows no update
// server. It installs PackageManagedUpdater, whose every check ends by saying so (in the log
// for a check in the background), and AlertUserDriver, which shows the answer of a check the
// user asked for in an alert. The tracker touches the shared instance at start-up and checks
// in the background once.
class UpdateHandler {
    struct Private {
        explicit Private() = default;
    };

public:
    struct CheckResult {
        kit::Date date {};
        bool userInitiated = false;
        bool updateAvailable = false;
        std::string message {};
    };

    // Shows the user the answer of a check they asked for.
    class UserDriver {
    public:
        virtual ~UserDriver() = default;
        virtual void showUpdateCheckResult(CheckResult const& result) = 0;
    };

    class Updater {
    public:
        virtual ~Updater() = default;
        // Whether a check may start now (none is running, the updater is set up).
        virtual bool canCheckForUpdates() const = 0;
        // The check the user asked for; its answer goes to the handler's user driver.
        virtual void checkForUpdates() = 0;
        // A quiet check; only an available update would be shown.
        virtual void checkForUpdatesInBackground() = 0;
    };

    // What this build installs: no update server, so each check answers that the system's
    // packages bring updates.
    class PackageManagedUpdater : public Updater {
    public:
        // Whether an update server is known; never in this build.
        bool isConfigured() const { return false; }
        bool canCheckForUpdates() const override { return true; }
        void checkForUpdates() override;
        void checkForUpdatesInBackground() override;
        std::optional<CheckResult> const& lastCheck() const { return m_lastCheck; }

    private:
        CheckResult check(bool userInitiated);
        std::optional<CheckResult> m_lastCheck;
    };

    // Shows a check's answer in an informational alert, when alerts can be shown.
    class AlertUserDriver : public UserDriver {
    public:
        void showUpdateCheckResult(CheckResult const& result) override;
    };

    static std::shared_ptr<UpdateHandler> const& sharedInstance();
    explicit UpdateHandler(Private);

    std::shared_ptr<Updater> const& updater() const { return m_updater; }
    void setUpdater(std::shared_ptr<Updater> updater) { m_updater = std::move(updater); }
    std::shared_ptr<UserDriver> const& userDriver() const { return m_userDriver; }
    void setUserDriver(std::shared_ptr<UserDriver> driver) { m_userDriver = std::move(driver); }

    // Puts back what this build installs.
    void resetForTesting();

private:
    std::shared_ptr<Updater> m_updater;
    std::shared_ptr<UserDriver> m_userDriver;
};
