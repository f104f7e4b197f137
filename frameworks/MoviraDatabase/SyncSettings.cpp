#include "frameworks/MoviraDatabase/SyncSettings.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"

namespace {

std::shared_ptr<kit::UserDefaults> defaults()
{
    return kit::UserDefaults::forDomain(SyncSettings::kDomainName);
}

}

void SyncSettings::postOnMainQueue(char const* name)
{
    auto post = [name] { kit::NotificationCenter::defaultCenter().post(name, nullptr); };
    if (kit::isMainThread()) {
        post();
        return;
    }
    kit::MainQueue::async(post);
}

std::optional<SyncSettings::Account> SyncSettings::account()
{
    auto stored = defaults()->persistentDomain(kDomainName);
    if (!stored)
        return std::nullopt;
    auto value = [&](char const* key) {
        auto found = stored->find(key);
        return found == stored->end() ? kit::Value() : found->second;
    };
    auto username = value(kUsernameKey).asText();
    if (!username || username->empty())
        return std::nullopt;
    return Account { .username = *username,
        .accessExpiry = value(kAccessExpiryKey).asDate(),
        .dataAnalysisConsent = value(kDataAnalysisConsentKey).asBool().value_or(false),
        .consentMessage = value(kConsentMessageKey).asText() };
}

void SyncSettings::setAccount(std::optional<Account> const& account)
{
    // The whole domain at once, so that neither program ever reads half an account.
    auto store = defaults();
    if (!account) {
        store->removePersistentDomain(kDomainName);
        postOnMainQueue(kDidChangeNotification);
        return;
    }
    kit::Value::Dictionary stored { { kUsernameKey, account->username }, { kDataAnalysisConsentKey, account->dataAnalysisConsent } };
    if (account->accessExpiry)
        stored.emplace(kAccessExpiryKey, *account->accessExpiry);
    if (account->consentMessage)
        stored.emplace(kConsentMessageKey, *account->consentMessage);
    store->setPersistentDomain(std::move(stored), kDomainName);
    postOnMainQueue(kDidChangeNotification);
}
