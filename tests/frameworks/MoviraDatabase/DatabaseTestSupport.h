#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"
#include "kit/testing/TemporaryHome.h"
#include "tests/frameworks/MoviraDatabase/SQLTestSupport.h"

namespace databasetest {

namespace fs = std::filesystem;

// A fresh MOVIRA_HOME for as long as it lives, and an error logger with nothing presented.
class TemporaryHome : public kit::testing::TemporaryHome {
public:
    TemporaryHome() { ErrorLogger::sharedInstance().resetForTesting(); }
    ~TemporaryHome() { ErrorLogger::sharedInstance().resetForTesting(); }
};

// A fixture with a fresh home and a freshly opened database in it.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        db = opened->database;
    }

    // Runs a mutation that the test expects to succeed.
    template<typename Body>
    void mutateOrFail(Body&& body)
    {
        auto status = db->mutate([&](DatabaseMutator& mutator) -> kit::Status { return body(mutator); });
        ASSERT_TRUE(status.ok()) << status.error().message;
    }

    // An application to hang activities on.
    std::int64_t makeApplication(std::string const& bundleIdentifier = "com.apple.Safari")
    {
        std::int64_t id = 0;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto application = m.findOrInsertApplication({ .bundleIdentifier = bundleIdentifier, .title = "Safari" });
            if (!application)
                return application.error();
            id = application->id;
            return {};
        });
        return id;
    }

    // A project stored through a mutation that the test expects to succeed; its id.
    std::int64_t insertProject(NewProject const& project)
    {
        std::int64_t id = 0;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertProject(project);
            if (!inserted)
                return inserted.error();
            id = inserted->id;
            return {};
        });
        return id;
    }

    std::int64_t count(std::string const& table)
    {
        std::int64_t value = -1;
        auto status = db->read([&](SQLiteConnection& connection) -> kit::Status {
            // The table names come from the tests themselves.
            auto counted = connection.queryInteger("SELECT count(*) FROM " + table);
            if (!counted)
                return counted.error();
            value = counted->value_or(-1);
            return {};
        });
        EXPECT_TRUE(status.ok()) << status.error().message;
        return value;
    }

    TemporaryHome home;
    std::shared_ptr<PotentiallyMutableDatabase> db;
};

inline std::string readBytes(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

inline void writeBytes(fs::path const& path, std::string const& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Every file of a folder with the size and a digest of its bytes, to show that nothing in it
// changed.
inline std::map<std::string, std::string> folderContents(fs::path const& folder)
{
    std::map<std::string, std::string> contents;
    for (auto const& entry : fs::directory_iterator(folder)) {
        auto bytes = readBytes(entry.path());
        contents[entry.path().filename().string()]
            = std::to_string(bytes.size()) + " bytes, digest " + std::to_string(std::hash<std::string> {}(bytes));
    }
    return contents;
}

inline std::string fixturePath(std::string const& name)
{
    return std::string(MOVIRA_SOURCE_DIR) + "/tests/frameworks/MoviraDatabase/fixtures/" + name;
}

// Writes an SQLite file from SQL text with a plain connection, as another build would have.
inline void makeDatabaseFromSQL(fs::path const& path, std::string const& sql)
{
    auto connection = SQLiteConnection::open(path, SQLiteConnection::Mode::ReadWriteCreate);
    ASSERT_TRUE(connection.ok()) << connection.error().message;
    auto status = (*connection)->executeScript(sql);
    ASSERT_TRUE(status.ok()) << status.error().message;
}

}
