#pragma once

#include <optional>
#include <string>

#include "kit/foundation/Date.h"

// What this machine keeps of the sync account. There is no sync service, so the account is
// local state: it lives in a settings domain of its own that both programs share, and every
// change made here posts kDidChangeNotification on the default centre, on the main queue.
class SyncSettings {
public:
    static constexpr auto kDidChangeNotification = "SyncSettings.didChangeNotification";
    static std::string didChangeNotification() { return kDidChangeNotification; }
    static constexpr auto kDomainName = "info.quenfold.Movira2.sync";
    static constexpr auto kUsernameKey = "SyncSettings_username";
    static constexpr auto kAccessExpiryKey = "SyncSettings_accessExpiry";
    static constexpr auto kDataAnalysisConsentKey = "SyncSettings_dataAnalysisConsent";
    static constexpr auto kConsentMessageKey = "SyncSettings_dataAnalysisConsentMessage";

    struct Account {
        // The e-mail address the user signed in with.
        std::string username;
        // When the sync access ends; none while it does not.
        std::optional<kit::Date> accessExpiry {};
        bool dataAnalysisConsent = false;
        // The text the user agreed to, kept with the consent.
        std::optional<std::string> consentMessage {};

        bool operator==(Account const&) const = default;
    };

    // None while signed out.
    static std::optional<Account> account();
    // Stores the account (none: signed out) and announces the change.
    static void setAccount(std::optional<Account> const& account);

    // Posts one of the sync notifications on the default centre: at once on the main thread,
    // else later on the main queue, where their observers (views) live.
    static void postOnMainQueue(char const* name);
};
