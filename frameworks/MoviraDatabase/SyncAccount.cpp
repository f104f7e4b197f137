#include "frameworks/MoviraDatabase/SyncAccount.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/SyncSettings.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/URL.h"

namespace {

constexpr std::size_t kLongestEmail = 254;

kit::Error signedOut()
{
    return kit::Error("You are not signed in to Movira Sync.");
}

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}

void SyncAccount::setCallGateForTesting(CallGate gate)
{
    std::lock_guard lock(m_mutex);
    m_gate = std::move(gate);
}

kit::Status SyncAccount::pass(Call call) const
{
    CallGate gate;
    {
        std::lock_guard lock(m_mutex);
        gate = m_gate;
    }
    // Outside the lock: a gate that blocks must not hold up the other calls.
    return gate ? gate(call) : kit::Status();
}

kit::Result<std::string> SyncAccount::validatedEmail(std::string const& email)
{
    auto begin = std::find_if_not(email.begin(), email.end(), isBlank);
    auto end = std::find_if_not(email.rbegin(), email.rend(), isBlank).base();
    std::string address = begin < end ? std::string(begin, end) : std::string();
    auto refused = [&] { return kit::Error(fmt::format("“{}” is not an e-mail address.", address)); };
    if (address.empty() || address.size() > kLongestEmail)
        return refused();
    if (std::any_of(address.begin(), address.end(), [](char c) { return isBlank(c) || static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return refused();
    auto at = address.find('@');
    if (at == std::string::npos || at == 0 || address.find('@', at + 1) != std::string::npos)
        return refused();
    auto domain = std::string_view(address).substr(at + 1);
    auto dot = domain.rfind('.');
    if (domain.empty() || dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size() || domain.front() == '.'
        || domain.find("..") != std::string_view::npos)
        return refused();
    return address;
}

bool SyncAccount::isLoggedIn() const
{
    return SyncSettings::account().has_value();
}

kit::Status SyncAccount::logIn(std::string const& email, std::optional<kit::Date> accessExpiry)
{
    if (auto passed = pass(Call::logIn); !passed)
        return passed;
    auto address = validatedEmail(email);
    if (!address)
        return address.error();
    SyncSettings::setAccount(SyncSettings::Account { .username = *address, .accessExpiry = accessExpiry });
    SyncSettings::postOnMainQueue(kDidLogInNotification);
    return {};
}

kit::Status SyncAccount::logOut()
{
    if (auto passed = pass(Call::logOut); !passed)
        return passed;
    if (!isLoggedIn())
        return {};
    SyncSettings::setAccount(std::nullopt);
    SyncSettings::postOnMainQueue(kDidLogOutNotification);
    return {};
}

kit::Result<std::optional<SyncSettings::Account>> SyncAccount::storedAccount(Call call) const
{
    if (auto passed = pass(call); !passed)
        return passed.error();
    return SyncSettings::account();
}

kit::Result<std::optional<std::string>> SyncAccount::getUsername() const
{
    auto account = storedAccount(Call::getUsername);
    if (!account)
        return account.error();
    if (!*account)
        return std::optional<std::string> {};
    return std::optional<std::string> { (*account)->username };
}

kit::Result<std::optional<kit::Date>> SyncAccount::getSyncAccessExpiry() const
{
    auto account = storedAccount(Call::getSyncAccessExpiry);
    if (!account)
        return account.error();
    return *account ? (*account)->accessExpiry : std::nullopt;
}

kit::Result<bool> SyncAccount::fetchDataAnalysisConsent() const
{
    auto account = storedAccount(Call::fetchDataAnalysisConsent);
    if (!account)
        return account.error();
    if (!*account)
        return signedOut();
    return (*account)->dataAnalysisConsent;
}

kit::Result<bool> SyncAccount::updateDataAnalysisConsent(std::optional<std::string> const& consentMessage)
{
    auto account = storedAccount(Call::updateDataAnalysisConsent);
    if (!account)
        return account.error();
    if (!*account)
        return signedOut();
    (*account)->dataAnalysisConsent = consentMessage.has_value();
    (*account)->consentMessage = consentMessage;
    SyncSettings::setAccount(*account);
    return (*account)->dataAnalysisConsent;
}

kit::Status SyncAccount::openWebAppURL(std::string const& targetURL) const
{
    if (auto passed = pass(Call::openWebAppURL); !passed)
        return passed;
    if (!isLoggedIn())
        return signedOut();
    auto url = kit::URL::parse(targetURL);
    auto scheme = url ? url->scheme() : std::nullopt;
    if (!url || !scheme || (*scheme != "https" && *scheme != "http") || !url->host() || url->host()->empty())
        return kit::Error(fmt::format("“{}” is not an address of the web app.", targetURL));
    return kit::Workspace::shared().openURL(targetURL);
}
