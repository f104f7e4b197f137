#include "frameworks/MoviraDatabase/SyncCoordinator.h"

#include "frameworks/MoviraDatabase/SyncAccount.h"
#include "frameworks/MoviraDatabase/SyncSettings.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DispatchQueue.h"

std::shared_ptr<SyncCoordinator> SyncCoordinator::create()
{
    return std::make_shared<SyncCoordinator>(std::make_shared<SyncAccount>());
}

SyncCoordinator::SyncCoordinator(std::shared_ptr<SyncAccount> account)
    : m_account(std::move(account))
{
    KIT_ASSERT(m_account, "a sync coordinator needs its account");
}

kit::Result<SyncCoordinator::Availability> SyncCoordinator::getAvailability() const
{
    auto account = m_account->storedAccount(SyncAccount::Call::getAvailability);
    if (!account)
        return account.error();
    if (!*account)
        return Availability::notLoggedIn;
    if ((*account)->accessExpiry && *(*account)->accessExpiry <= kit::Clock::current().now())
        return Availability::accessExpired;
    return Availability::available;
}

kit::Status SyncCoordinator::logIn(std::string const& email)
{
    return m_account->logIn(email);
}

void SyncCoordinator::logOutAsynchronously(std::function<void(std::optional<kit::Error>)> completion)
{
    kit::DispatchQueue::global(kit::QualityOfService::UserInitiated).async([account = m_account, completion = std::move(completion)]() mutable {
        auto status = account->logOut();
        std::optional<kit::Error> error;
        if (!status)
            error = status.error();
        kit::MainQueue::async([completion = std::move(completion), error = std::move(error)] {
            if (completion)
                completion(error);
        });
    });
}
