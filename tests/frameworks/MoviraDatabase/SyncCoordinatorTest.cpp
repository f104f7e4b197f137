#include "frameworks/MoviraDatabase/SyncCoordinator.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "frameworks/MoviraDatabase/SyncAccount.h"
#include "frameworks/MoviraDatabase/SyncSettings.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"

namespace {

using Availability = SyncCoordinator::Availability;
using Call = SyncAccount::Call;

// How often each of the account's notifications was posted.
class Posts {
public:
    Posts()
    {
        for (auto const* name : { SyncAccount::kDidLogInNotification, SyncAccount::kDidLogOutNotification, SyncSettings::kDidChangeNotification }) {
            kit::NotificationCenter::defaultCenter()
                .addObserver(name, [this, name](kit::Notification const&) { ++m_counts[name]; })
                .disposedBy(m_bag);
        }
    }
    int count(char const* name) const { return m_counts.contains(name) ? m_counts.at(name) : 0; }

private:
    std::map<std::string, int> m_counts;
    kit::DisposeBag m_bag;
};

class SyncCoordinatorTest : public ::testing::Test {
protected:
    SyncCoordinatorTest() { kit::UserDefaults::resetForTesting(); }
    ~SyncCoordinatorTest() override { kit::UserDefaults::resetForTesting(); }

    Availability availability()
    {
        auto value = coordinator->getAvailability();
        EXPECT_TRUE(value.ok());
        return value.ok() ? *value : Availability::notLoggedIn;
    }
    SyncAccount& account() { return *coordinator->syncAccount(); }

    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    std::shared_ptr<SyncCoordinator> coordinator = SyncCoordinator::create();
    Posts posts;
};

TEST_F(SyncCoordinatorTest, StartsSignedOutAndSignsInLocallyWithAnEmailAddress)
{
    EXPECT_EQ(availability(), Availability::notLoggedIn);
    EXPECT_EQ(*account().getUsername(), std::nullopt);
    EXPECT_FALSE(account().fetchDataAnalysisConsent().ok());
    EXPECT_FALSE(account().updateDataAnalysisConsent("Allow").ok());

    ASSERT_TRUE(coordinator->logIn("  ann@example.com\n").ok());
    EXPECT_EQ(availability(), Availability::available);
    EXPECT_EQ(*account().getUsername(), "ann@example.com");
    EXPECT_EQ(*account().getSyncAccessExpiry(), std::nullopt);
    EXPECT_EQ(posts.count(SyncAccount::kDidLogInNotification), 1);
    EXPECT_EQ(posts.count(SyncSettings::kDidChangeNotification), 1);

    // The other program (a coordinator of its own, settings read afresh) sees the same account.
    kit::UserDefaults::resetForTesting();
    auto other = SyncCoordinator::create();
    EXPECT_EQ(*other->getAvailability(), Availability::available);
    EXPECT_EQ(*other->syncAccount()->getUsername(), "ann@example.com");
}

TEST_F(SyncCoordinatorTest, AnAddressThatIsNoEmailIsRefusedAndChangesNothing)
{
    for (auto const* text : { "", "   ", "ann", "@example.com", "ann@", "ann@example", "ann@.com", "ann@example.", "ann@exa..mple.com",
             "ann@@example.com", "a@b@example.com", "ann smith@example.com", "ann@example.com\x01" }) {
        SCOPED_TRACE(text);
        auto signedIn = coordinator->logIn(text);
        ASSERT_FALSE(signedIn.ok());
        EXPECT_NE(signedIn.error().message.find("is not an e-mail address"), std::string::npos);
    }
    EXPECT_EQ(availability(), Availability::notLoggedIn);
    EXPECT_EQ(posts.count(SyncAccount::kDidLogInNotification), 0);
    EXPECT_EQ(posts.count(SyncSettings::kDidChangeNotification), 0);
}

TEST_F(SyncCoordinatorTest, ConsentIsGivenWithItsMessageAndWithdrawn)
{
    ASSERT_TRUE(coordinator->logIn("ann@example.com").ok());
    EXPECT_EQ(*account().fetchDataAnalysisConsent(), false);
    EXPECT_EQ(*account().updateDataAnalysisConsent("Allow anonymous statistical analysis"), true);
    EXPECT_EQ(*account().fetchDataAnalysisConsent(), true);
    EXPECT_EQ(SyncSettings::account()->consentMessage, "Allow anonymous statistical analysis");
    EXPECT_EQ(*account().updateDataAnalysisConsent(std::nullopt), false);
    EXPECT_EQ(*account().fetchDataAnalysisConsent(), false);
    EXPECT_EQ(SyncSettings::account()->consentMessage, std::nullopt);
    EXPECT_EQ(posts.count(SyncSettings::kDidChangeNotification), 3);
}

TEST_F(SyncCoordinatorTest, AnAccessThatEndsMakesSyncUnavailableButKeepsTheAccountSignedIn)
{
    auto end = clock.now().addingTimeInterval(3600);
    ASSERT_TRUE(account().logIn("ann@example.com", end).ok());
    EXPECT_EQ(*account().getSyncAccessExpiry(), end);
    EXPECT_EQ(availability(), Availability::available);
    clock.advance(3600);
    EXPECT_EQ(availability(), Availability::accessExpired);
    EXPECT_TRUE(account().isLoggedIn());
}

TEST_F(SyncCoordinatorTest, SigningOutCompletesOnTheMainQueue)
{
    ASSERT_TRUE(coordinator->logIn("ann@example.com").ok());
    std::optional<std::optional<kit::Error>> outcome;
    coordinator->logOutAsynchronously([&](std::optional<kit::Error> error) { outcome = std::move(error); });
    EXPECT_FALSE(outcome.has_value()) << "not before the queues ran";
    clock.runUntilIdle();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->has_value());
    EXPECT_EQ(availability(), Availability::notLoggedIn);
    EXPECT_EQ(posts.count(SyncAccount::kDidLogOutNotification), 1);
    EXPECT_EQ(*account().getUsername(), std::nullopt);
}

TEST_F(SyncCoordinatorTest, ACallThatTheGateFailsChangesNothing)
{
    ASSERT_TRUE(coordinator->logIn("ann@example.com").ok());
    std::vector<Call> seen;
    account().setCallGateForTesting([&](Call call) -> kit::Status {
        seen.push_back(call);
        if (call == Call::logOut || call == Call::getAvailability)
            return kit::Error("The sync service cannot be reached.");
        return {};
    });
    EXPECT_FALSE(coordinator->getAvailability().ok());

    std::optional<std::optional<kit::Error>> outcome;
    coordinator->logOutAsynchronously([&](std::optional<kit::Error> error) { outcome = std::move(error); });
    clock.runUntilIdle();
    ASSERT_TRUE(outcome.has_value() && outcome->has_value());
    EXPECT_EQ((*outcome)->message, "The sync service cannot be reached.");
    EXPECT_TRUE(account().isLoggedIn());
    EXPECT_EQ(posts.count(SyncAccount::kDidLogOutNotification), 0);
    EXPECT_EQ(seen, (std::vector<Call> { Call::getAvailability, Call::logOut }));
}

TEST_F(SyncCoordinatorTest, ABlockingCallHoldsUpNoOtherCall)
{
    ASSERT_TRUE(coordinator->logIn("ann@example.com").ok());
    std::promise<void> entered, release;
    auto released = release.get_future().share();
    account().setCallGateForTesting([&, released](Call call) -> kit::Status {
        if (call == Call::getUsername) {
            entered.set_value();
            released.wait();
        }
        return {};
    });
    auto username = std::async(std::launch::async, [&] { return account().getUsername(); });
    entered.get_future().wait();
    EXPECT_EQ(username.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the name is not known while the call blocks";
    EXPECT_EQ(*account().fetchDataAnalysisConsent(), false) << "other calls answer meanwhile";
    release.set_value();
    auto name = username.get();
    ASSERT_TRUE(name.ok());
    EXPECT_EQ(*name, "ann@example.com");
}

TEST_F(SyncCoordinatorTest, TheWebAppOpensOnlyForASignedInAccountAndOnlyAtAWebAddress)
{
    kit::testing::InstalledDesktop desktop;
    std::string const app(SyncCoordinator::defaultWebAppURL);
    EXPECT_FALSE(account().openWebAppURL(app).ok());
    ASSERT_TRUE(coordinator->logIn("ann@example.com").ok());
    EXPECT_TRUE(account().openWebAppURL(app).ok());
    for (auto const* address : { "file:///etc/passwd", "javascript:alert(1)", "https://", "not a url" })
        EXPECT_FALSE(account().openWebAppURL(address).ok()) << address;
    EXPECT_EQ(desktop->openedURLs(), (std::vector<std::string> { app }));
}

}
