#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "frameworks/MoviraUI/InfoLogger.h"
#include "kit/desktop/RunningApplication.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/ManualClock.h"
#include "tests/frameworks/MoviraDatabase/SQLTestSupport.h"

namespace movirauitest {

namespace fs = std::filesystem;

// A fresh MOVIRA_HOME with the tracker's domain as the standard one, and nothing shared left
// over from another test (defaults, presented errors, the shared wrapper and loop).
class TemporaryHome : public kit::testing::TemporaryHome {
public:
    TemporaryHome() { resetShared(); }
    ~TemporaryHome() { resetShared(); }

private:
    static void resetShared()
    {
        InfoLogger::resetSharedInstanceForTesting();
        DatabaseWrapper::resetSharedInstanceForTesting();
        HelperHelper::resetSharedInstanceForTesting();
        ErrorLogger::sharedInstance().resetForTesting();
        kit::UserDefaults::resetForTesting();
        kit::UserDefaults::setStandardDomainName(HelperPreferences::kDefaultsDomainName);
    }
};

// A running program as the workspace would report it.
class FakeApplication final : public kit::RunningApplication {
public:
    FakeApplication(std::optional<std::string> bundleIdentifier, std::optional<fs::path> executable = std::nullopt,
        std::int32_t processIdentifier = 501, std::string name = "Fake")
        : m_bundleIdentifier(std::move(bundleIdentifier))
        , m_executable(std::move(executable))
        , m_processIdentifier(processIdentifier)
        , m_name(std::move(name))
    {
    }
    std::int32_t processIdentifier() const override { return m_processIdentifier; }
    std::optional<std::string> bundleIdentifier() const override { return m_bundleIdentifier; }
    std::optional<fs::path> bundleURL() const override { return std::nullopt; }
    std::optional<fs::path> executableURL() const override { return m_executable; }
    std::optional<std::string> localizedName() const override { return m_name; }
    kit::ApplicationActivationPolicy activationPolicy() const override { return kit::ApplicationActivationPolicy::Regular; }
    bool isTerminated() const override { return false; }
    bool terminate() const override { return false; }

private:
    std::optional<std::string> m_bundleIdentifier;
    std::optional<fs::path> m_executable;
    std::int32_t m_processIdentifier;
    std::string m_name;
};

// The values of one captured activity.
struct Seen {
    std::optional<std::string> bundleIdentifier = "com.apple.Safari";
    std::optional<std::string> executable = "/Applications/Safari.app/Contents/MacOS/Safari";
    std::optional<std::string> windowTitle = "Start Page";
    std::optional<std::string> documentPath {};
    std::optional<std::string> documentTitle {};
    std::vector<std::string> pathComponents {};
    bool isPrivate = false;
    bool isFullscreen = false;
};

inline std::shared_ptr<MVActivity> makeActivity(Seen const& seen)
{
    std::optional<fs::path> executable;
    if (seen.executable)
        executable = fs::path(*seen.executable);
    auto activity = MVActivity::create(std::make_shared<FakeApplication>(seen.bundleIdentifier, executable));
    auto details = MVActivityDetails::create();
    details->setWindowTitle(seen.windowTitle);
    details->setDocumentPath(seen.documentPath);
    details->setDocumentTitle(seen.documentTitle);
    details->setPathComponents(seen.pathComponents);
    details->setPrivateActivity(seen.isPrivate);
    activity->setDetails(details);
    activity->setFullscreen(seen.isFullscreen);
    return activity;
}

// A manual clock, a fresh home and the shared database wrapper over a fresh database in it.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        db = opened->database;
        wrapper = DatabaseWrapper::create(db);
        DatabaseWrapper::setSharedInstance(wrapper);
        writer = wrapper->activityWriter();
    }
    void TearDown() override
    {
        clock.runUntilIdle();
        DatabaseWrapper::setSharedInstance(nullptr);
    }

    kit::Date at(double seconds) const { return start.addingTimeInterval(seconds); }

    std::vector<AppActivity> activities()
    {
        auto fetched = AppActivity::fetchInRange(*db, kit::Date::distantPast(), kit::Date::distantFuture());
        EXPECT_TRUE(fetched.ok()) << (fetched.ok() ? "" : fetched.error().message);
        return fetched.ok() ? *fetched : std::vector<AppActivity> {};
    }

    // A project stored through a mutation; its identifier, or 0 (and a test failure) when refused.
    std::int64_t insertProject(std::string const& title, std::optional<std::int64_t> parent = std::nullopt,
        bool archived = false)
    {
        std::int64_t id = 0;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertProject({ .title = title, .parentID = parent });
            if (!inserted)
                return inserted.error();
            id = inserted->id;
            if (archived)
                return sqltest::execute(m, "UPDATE projects SET is_archived = 1 WHERE id = ?1", { id });
            return {};
        });
        EXPECT_TRUE(status.ok());
        return id;
    }

    // Runs one statement on a connection of its own, as another program would.
    void executeElsewhere(std::string const& sql)
    {
        auto connection = sqltest::OtherConnection::open(db->path());
        ASSERT_TRUE(connection.ok()) << connection.error().message;
        auto status = connection->executeScript(sql);
        ASSERT_TRUE(status.ok()) << status.error().message;
    }

    kit::testing::ManualClock clock;
    TemporaryHome home;
    kit::Date const start = kit::Date::now();
    std::shared_ptr<PotentiallyMutableDatabase> db;
    std::shared_ptr<DatabaseWrapper> wrapper;
    std::shared_ptr<ActivityWriter> writer;
};

// Counts the posts of one notification on the default centre, and runs a check at each.
class NotificationRecorder {
public:
    explicit NotificationRecorder(std::string name, std::function<void(kit::Notification const&)> onPost = {})
    {
        kit::NotificationCenter::defaultCenter()
            .addObserver(std::move(name),
                [this, onPost](kit::Notification const& n) {
                    m_posts.push_back(n);
                    if (onPost)
                        onPost(n);
                })
            .disposedBy(m_disposeBag);
    }
    std::size_t count() const { return m_posts.size(); }
    std::vector<kit::Notification> const& posts() const { return m_posts; }

private:
    std::vector<kit::Notification> m_posts;
    kit::DisposeBag m_disposeBag;
};

}
