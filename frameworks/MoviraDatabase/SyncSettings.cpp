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
    auto store = defaults();
    auto username = store->stringForKey(kUsernameKey);
    if (!username || username->empty())
        return std::nullopt;
    Account account { .username = *username };
    account.accessExpiry = store->dateForKey(kAccessExpiryKey);
    account.dataAnalysisConsent = store->boolForKey(kDataAnalysisConsentKey).value_or(false);
    account.consentMessage = store->stringForKey(kConsentMessageKey);
    return account;
}

void SyncSettings::setAccount(std::optional<Account> const& account)
{
    auto store = defaults();
    if (!account) {
        for (auto const* key : { kUsernameKey, kAccessExpiryKey, kDataAnalysisConsentKey, kConsentMessageKey })
            store->removeObject(key);
        postOnMainQueue(kDidChangeNotification);
        return;
    }
    store->set(kUsernameKey, account->username);
    if (account->accessExpiry)
        store->set(kAccessExpiryKey, *account->accessExpiry);
    else
        store->removeObject(kAccessExpiryKey);
    store->set(kDataAnalysisConsentKey, account->dataAnalysisConsent);
    if (account->consentMessage)
        store->set(kConsentMessageKey, *account->consentMessage);
    else
        store->removeObject(kConsentMessageKey);
    postOnMainQueue(kDidChangeNotification);
}
