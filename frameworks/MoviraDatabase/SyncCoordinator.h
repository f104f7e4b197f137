#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Result.h"

class SyncAccount;

// The front of the sync service for the windows: whether sync is available, signing in and out,
// and the account. Without a service the state is local (SyncAccount, SyncSettings): the account
// starts signed out, and signing in with an e-mail address needs no network. Owned by the sync
// manager; safe from any thread.
class SyncCoordinator {
public:
    // Only the first case means that no account is signed in.
    enum class Availability {
        notLoggedIn,
        available,
        // Signed in, but the sync access has ended.
        accessExpired,
    };

    // The vendor's web app.
    static constexpr std::string_view defaultWebAppURL = "https://app.movira.example";

    static std::shared_ptr<SyncCoordinator> create();
    explicit SyncCoordinator(std::shared_ptr<SyncAccount> account);

    std::shared_ptr<SyncAccount> const& syncAccount() const { return m_account; }

    kit::Result<Availability> getAvailability() const;
    // The sign-in page's sign-in.
    kit::Status logIn(std::string const& email);
    // Signs out on a global queue; the completion runs on the main queue, with the error if it
    // failed.
    void logOutAsynchronously(std::function<void(std::optional<kit::Error>)> completion);

private:
    std::shared_ptr<SyncAccount> m_account;
};
