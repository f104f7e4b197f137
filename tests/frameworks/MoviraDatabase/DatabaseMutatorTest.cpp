#include "frameworks/MoviraDatabase/DatabaseMutator.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

class DatabaseMutatorTest : public DatabaseTest { };

TEST_F(DatabaseMutatorTest, AnApplicationIsStoredOncePerBundleIdentifierAndExecutable)
{
    std::vector<Application> results;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        for (Application const& application : std::vector<Application> {
                 { .bundleIdentifier = "com.apple.Safari", .executable = "/Applications/Safari.app", .title = "Safari" },
                 { .bundleIdentifier = "com.apple.Safari", .executable = "/Applications/Safari.app", .title = "Safari 18" },
                 { .bundleIdentifier = "com.apple.Safari", .executable = "/Volumes/Old/Safari.app" },
                 { .executable = "/usr/bin/vim" },
                 { .executable = "/usr/bin/vim", .title = "Vim" },
                 { .bundleIdentifier = "org.vim.MacVim" },
             }) {
            auto stored = m.findOrInsertApplication(application);
            if (!stored)
                return stored.error();
            results.push_back(*stored);
        }
        return {};
    });
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[0].id, results[1].id);
    EXPECT_EQ(results[1].title, "Safari 18");
    EXPECT_NE(results[2].id, results[0].id);
    EXPECT_EQ(results[3].id, results[4].id);
    EXPECT_NE(results[5].id, results[3].id);

    auto all = Application::fetchAll(*db);
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 4u);
    EXPECT_EQ((*all)[0].title, "Safari 18");
    EXPECT_EQ((*all)[2].title, "Vim");
    auto one = Application::fetch(*db, results[5].id);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(*one, results[5]);
}

TEST_F(DatabaseMutatorTest, AnApplicationWithoutBundleIdentifierAndExecutableIsRefused)
{
    auto status = db->mutate([](DatabaseMutator& m) -> kit::Status {
        auto stored = m.findOrInsertApplication({ .title = "Nameless" });
        return stored ? kit::Status() : stored.error();
    });
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(count("applications"), 0);
}

TEST_F(DatabaseMutatorTest, ADeviceKeepsItsIdentifierAndTakesItsLatestName)
{
    std::vector<Device> results;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        for (auto const& [identifier, name] : std::vector<std::pair<std::string, std::string>> {
                 { "A-UUID", "Studio" }, { "B-UUID", "Laptop" }, { "A-UUID", "Studio (renamed)" } }) {
            auto device = m.findOrInsertDevice(identifier, name);
            if (!device)
                return device.error();
            results.push_back(*device);
        }
        return {};
    });
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].id, results[2].id);
    auto all = Device::fetchAll(*db);
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].name, "Studio (renamed)");
    EXPECT_EQ((*all)[1].name, "Laptop");
}

TEST_F(DatabaseMutatorTest, AFailedStepIsRememberedForTheWholeMutation)
{
    std::optional<std::string> failure;
    auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
        (void)m.findOrInsertDevice("", "No identifier");
        (void)m.findOrInsertDevice("C-UUID", "Fine");
        if (m.firstFailure())
            failure = m.firstFailure()->message;
        return {};
    });
    EXPECT_FALSE(status.ok());
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("identifier"), std::string::npos);
    EXPECT_EQ(count("devices"), 0);
}
