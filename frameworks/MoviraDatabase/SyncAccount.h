#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/SyncSettings.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

// The user's sync account, as the Account pane and the sign-in page see it. Its calls may block
// while a sync service answers, so callers use them off the main thread; here they answer from
// SyncSettings. Signing in or out posts kDidLogInNotification or kDidLogOutNotification on the
// default centre, on the main queue. Owned by the sync coordinator; safe from any thread.
class SyncAccount {
public:
    static constexpr auto kDidLogInNotification = "SyncAccount.didLogInNotification";
    static constexpr auto kDidLogOutNotification = "SyncAccount.didLogOutNotification";
    static std::string didLogInNotification() { return kDidLogInNotification; }
    static std::string didLogOutNotification() { return kDidLogOutNotification; }

    // The calls, as the gate below is told of them.
    enum class Call {
        getAvailability,
        logIn,
        logOut,
        getUsername,
        getSyncAccessExpiry,
        fetchDataAnalysisConsent,
        updateDataAnalysisConsent,
        openWebAppURL,
    };
    // Runs at the start of every call, on the caller's thread: it may block (a slow service) or
    // give an error that the call then fails with (an unreachable one). Tests set it.
    using CallGate = std::function<kit::Status(Call)>;
    void setCallGateForTesting(CallGate gate);

    bool isLoggedIn() const;
    // Signs in with an e-mail address (trimmed); an address that is none is refused.
    kit::Status logIn(std::string const& email, std::optional<kit::Date> accessExpiry = std::nullopt);
    kit::Status logOut();

    // None while signed out.
    kit::Result<std::optional<std::string>> getUsername() const;
    kit::Result<std::optional<kit::Date>> getSyncAccessExpiry() const;
    kit::Result<bool> fetchDataAnalysisConsent() const;
    // A message gives consent (the text the user agreed to is kept), none withdraws it; gives the
    // consent now in force. Signed out it fails.
    kit::Result<bool> updateDataAnalysisConsent(std::optional<std::string> const& consentMessage);
    // Opens a web-app address (http or https) for the signed-in account; signed out it fails.
    kit::Status openWebAppURL(std::string const& targetURL) const;

    // The address, trimmed, when it has the form of one (a name, "@", a domain with a dot);
    // else an error that quotes it.
    static kit::Result<std::string> validatedEmail(std::string const& email);

private:
    friend class SyncCoordinator;
    kit::Status pass(Call call) const;
    // The stored account (none while signed out), once the gate has let the call pass.
    kit::Result<std::optional<SyncSettings::Account>> storedAccount(Call call) const;

    mutable std::mutex m_mutex;
    CallGate m_gate;
};
