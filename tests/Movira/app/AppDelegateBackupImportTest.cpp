#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "ShellCommandsTestSupport.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraUI/BackupPackage.h"

using namespace shell_commands_testing;
namespace fs = std::filesystem;

namespace {

using Reply = kit::ApplicationDelegateReply;

std::string readFile(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

class AppDelegateBackupImportTest : public ShellCommandsTest {
public:
    // A backup of a database holding these projects, at `name` in the downloads folder.
    fs::path makePackage(std::string const& name, std::vector<std::string> const& projects)
    {
        auto source = PotentiallyMutableDatabase::open(m_home.root() / ("source-" + std::to_string(++m_sources) + ".sqlite"));
        EXPECT_TRUE(source.ok());
        if (!source.ok())
            return {};
        EXPECT_TRUE((*source)->mutate([&](DatabaseMutator& mutator) -> kit::Status {
            for (auto const& title : projects) {
                auto inserted = mutator.insertProject({ .title = title });
                if (!inserted)
                    return inserted.error();
            }
            return {};
        }).ok());
        auto made = BackupPackage::createAutomatic(**source, m_home.root() / "made", "test");
        EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error().message);
        auto downloads = m_home.root() / "Downloads";
        fs::create_directories(downloads);
        auto package = downloads / name;
        fs::rename(*made, package);
        return package;
    }

    // The projects of the shared database, by title.
    static std::vector<std::string> projectTitles()
    {
        std::vector<std::string> titles;
        auto wrapper = DatabaseWrapper::sharedInstance();
        if (!wrapper)
            return titles;
        auto projects = Project::fetchAll(*wrapper->db());
        EXPECT_TRUE(projects.ok());
        if (!projects.ok())
            return titles;
        for (auto const& project : *projects)
            titles.push_back(project.title);
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    // The desktop asks the program to open the files; the reply it got.
    static std::optional<Reply> open(std::vector<std::string> const& paths)
    {
        auto application = kit::Application::shared();
        auto before = application->openOrPrintReplies().size();
        application->openFiles(paths);
        auto const& replies = application->openOrPrintReplies();
        EXPECT_EQ(replies.size(), before + 1) << "each request gets one reply";
        return replies.size() > before ? std::optional(replies.back()) : std::nullopt;
    }

    // The "success" attribute of each import event so far.
    static std::vector<std::string> importOutcomes()
    {
        std::vector<std::string> outcomes;
        for (auto const& event : events(AppDelegate::kImportFromPackageEvent)) {
            auto const* success = event.attributes ? event.attributes->at("success").textPointer() : nullptr;
            outcomes.push_back(success ? *success : "(no attribute)");
        }
        return outcomes;
    }

    static std::map<std::string, std::string> contents(fs::path const& folder)
    {
        std::map<std::string, std::string> files;
        if (!fs::is_directory(folder))
            return files;
        for (auto const& entry : fs::directory_iterator(folder)) {
            auto& described = files[entry.path().filename().string()];
            if (fs::is_symlink(entry.path()))
                described = "link";
            else if (auto size = fs::file_size(entry.path()); size > (1u << 20))
                described = "a file of " + std::to_string(size) + " bytes";
            else
                described = readFile(entry.path());
        }
        return files;
    }

    int m_sources = 0;
};

TEST_F(AppDelegateBackupImportTest, OnlyTheFirstPackageAmongTheOpenedFilesIsImportedAndConfirmedOnce)
{
    auto first = makePackage("Monday.movirasbackup", { "Alpha", "Client Work" });
    auto second = makePackage("Tuesday.movirasbackup", { "Beta" });
    auto secondBefore = contents(second);
    m_alerts.answer(kit::testing::AlertAnswer::button(0));

    // No database has been opened yet: the request opens it, before the program has launched.
    EXPECT_FALSE(kit::Application::shared()->didFinishLaunching());
    EXPECT_EQ(open({ (m_home.root() / "notes.txt").string(), first.string(), second.string() }), Reply::Success);

    ASSERT_EQ(m_alerts.count(), 1u);
    EXPECT_EQ(m_alerts.last().messageText, "Data Imported");
    EXPECT_EQ(m_alerts.last().informativeText, "Your Moviras backup has been imported successfully.");
    EXPECT_EQ(m_alerts.last().buttonTitles, std::vector<std::string> { "OK" });
    EXPECT_EQ(m_alerts.last().style, kit::AlertStyle::Warning);
    EXPECT_EQ(projectTitles(), (std::vector<std::string> { "Alpha", "Client Work" }));
    EXPECT_EQ(importOutcomes(), std::vector<std::string> { "Optional(true)" });
    EXPECT_EQ(contents(second), secondBefore);
    EXPECT_TRUE(ErrorLogger::sharedInstance().presentedErrors().empty());
}

TEST_F(AppDelegateBackupImportTest, TheEventFollowsTheDismissedAlert)
{
    auto package = makePackage("Backup.movirasbackup", { "Alpha" });
    // An alert presenter that notes how many import events existed while the alert was up.
    struct CountingPresenter : kit::AlertPresenter {
        std::vector<std::size_t> eventsWhileShown;
        kit::ModalResponse presentModally(kit::Alert&) override
        {
            eventsWhileShown.push_back(events(AppDelegate::kImportFromPackageEvent).size());
            return kit::kAlertFirstButtonReturn;
        }
    };
    auto presenter = std::make_shared<CountingPresenter>();
    auto previous = kit::Alert::setPresenter(presenter);
    open({ package.string() });
    kit::Alert::setPresenter(previous);
    EXPECT_EQ(presenter->eventsWhileShown, std::vector<std::size_t> { 0 });
    EXPECT_EQ(importOutcomes(), std::vector<std::string> { "Optional(true)" });
}

TEST_F(AppDelegateBackupImportTest, FilesThatAreNoBackupPackagesAreIgnoredWithoutAWord)
{
    auto package = makePackage("Backup.movirasbackup", { "Alpha" });
    auto shouting = m_home.root() / "Downloads" / "BACKUP.MOVIRASBACKUP";
    fs::rename(package, shouting);
    struct Case {
        char const* name;
        std::vector<std::string> paths;
    };
    Case const cases[] = {
        { "the extension in capitals", { shouting.string() } },
        { "documents only", { (m_home.root() / "report.pdf").string(), (m_home.root() / "notes.movirasbackup.txt").string() } },
        { "nothing", {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(open(c.paths), Reply::Failure);
        EXPECT_EQ(m_alerts.count(), 0u);
        EXPECT_EQ(importOutcomes(), std::vector<std::string> {});
    }
    EXPECT_EQ(projectTitles(), std::vector<std::string> {});
}

TEST_F(AppDelegateBackupImportTest, ADamagedForeignOrHostilePackageChangesNothingAndShowsOnlyTheImportersError)
{
    ASSERT_TRUE(DatabaseWrapper::sharedInstance()->db()->mutate([](DatabaseMutator& mutator) -> kit::Status {
        auto inserted = mutator.insertProject({ .title = "Mine" });
        return inserted ? kit::Status() : inserted.error();
    }).ok());
    auto database = [](fs::path const& package) { return package / BackupPackage::kDatabaseFileName; };
    auto rewriteInfo = [](fs::path const& package, std::string const& key, nlohmann::json value) {
        auto info = nlohmann::json::parse(readFile(package / BackupPackage::kInfoFileName));
        info[key] = std::move(value);
        std::ofstream(package / BackupPackage::kInfoFileName, std::ios::trunc) << info.dump();
    };
    struct Case {
        std::string name;
        std::function<fs::path(AppDelegateBackupImportTest&)> make;
        std::string reason;
    };
    std::vector<Case> const cases {
        { "truncated", [&](auto& t) {
             auto package = t.makePackage("Truncated.movirasbackup", { "Lost" });
             fs::resize_file(database(package), fs::file_size(database(package)) / 2);
             return package;
         },
            "Truncated.movirasbackup" },
        { "not a database", [&](auto& t) {
             auto package = t.makePackage("Text.movirasbackup", { "Lost" });
             std::ofstream(database(package), std::ios::trunc) << "just some text, long enough to be a file header";
             return package;
         },
            "is not a Movira database" },
        { "a newer format", [&](auto& t) {
             auto package = t.makePackage("Newer.movirasbackup", { "Lost" });
             rewriteInfo(package, "formatVersion", 99);
             return package;
         },
            "newer version" },
        { "a database outside the package", [&](auto& t) {
             auto package = t.makePackage("Outside.movirasbackup", { "Lost" });
             rewriteInfo(package, "database", "../Monday.movirasbackup/Movira.sqlite");
             return package;
         },
            "names no database file inside it" },
        { "a database that leads elsewhere", [&](auto& t) {
             auto target = t.makePackage("Target.movirasbackup", { "Lost" });
             auto package = t.makePackage("Link.movirasbackup", { "Lost too" });
             fs::remove(database(package));
             fs::create_symlink(database(target), database(package));
             return package;
         },
            "is missing" },
        { "SQL and quotes as the database's name", [&](auto& t) {
             auto package = t.makePackage("Quotes.movirasbackup", { "Lost" });
             rewriteInfo(package, "database", "x'); DROP TABLE projects; --");
             return package;
         },
            "is missing" },
        { "an absurdly large description", [&](auto& t) {
             auto package = t.makePackage("Huge.movirasbackup", { "Lost" });
             fs::resize_file(package / BackupPackage::kInfoFileName, std::uintmax_t(1) << 32);
             return package;
         },
            "cannot be read" },
        { "a file, not a package", [&](auto& t) {
             auto package = t.m_home.root() / "Downloads" / "Plain.movirasbackup";
             fs::create_directories(package.parent_path());
             std::ofstream(package) << "PK\x03\x04 a zip perhaps";
             return package;
         },
            "is not a backup package" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto package = c.make(*this);
        auto packageBefore = contents(package);
        auto errorsBefore = ErrorLogger::sharedInstance().presentedErrors().size();
        auto alertsBefore = m_alerts.count();
        // The framework's error reaches the user through the presenter the interface installed.
        m_alerts.answer(kit::testing::AlertAnswer::button(0));
        EXPECT_EQ(open({ package.string() }), Reply::Failure);

        auto errors = ErrorLogger::sharedInstance().presentedErrors();
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        EXPECT_THAT(errors.back().error.error.message, ::testing::HasSubstr(c.reason));
        ASSERT_EQ(m_alerts.count(), alertsBefore + 1);
        EXPECT_EQ(m_alerts.last().messageText, errors.back().error.error.message);
        EXPECT_EQ(projectTitles(), std::vector<std::string> { "Mine" });
        EXPECT_EQ(importOutcomes().back(), "Optional(false)");
        EXPECT_EQ(contents(package), packageBefore);
    }
    EXPECT_EQ(importOutcomes().size(), cases.size());
}

TEST_F(AppDelegateBackupImportTest, TheInterfaceShowsTheDatabasesErrorsInAnAlert)
{
    m_alerts.answer(kit::testing::AlertAnswer::button(0));
    ErrorLogger::sharedInstance().presentError(PresentableError(kit::Error("The backup is damaged."), __FILE__, __LINE__));
    ASSERT_EQ(m_alerts.count(), 1u);
    EXPECT_EQ(m_alerts.last().messageText, "The backup is damaged.");
}

TEST_F(AppDelegateBackupImportTest, APackageAtAPathWithQuotesAndSQLImportsAsAnyOther)
{
    auto package = makePackage("x'); DROP TABLE projects; -- \"quoted\".movirasbackup", { "Robert'); DROP TABLE projects; --" });
    m_alerts.answer(kit::testing::AlertAnswer::button(0));
    EXPECT_EQ(open({ package.string() }), Reply::Success);
    EXPECT_EQ(m_alerts.last().messageText, "Data Imported");
    EXPECT_EQ(projectTitles(), std::vector<std::string> { "Robert'); DROP TABLE projects; --" });
}

TEST_F(AppDelegateBackupImportTest, WithoutADatabaseTheUserHearsWhyAndNilIsLogged)
{
    auto package = makePackage("Backup.movirasbackup", { "Alpha" });
    DatabaseWrapper::setSharedInstance(nullptr);
    m_alerts.answer(kit::testing::AlertAnswer::button(0));
    EXPECT_EQ(open({ package.string() }), Reply::Failure);
    ASSERT_EQ(m_alerts.count(), 1u);
    EXPECT_EQ(m_alerts.last().messageText, "Backup Not Imported");
    EXPECT_EQ(m_alerts.last().informativeText, "Your Moviras backup could not be imported because no database is open.");
    EXPECT_EQ(importOutcomes(), std::vector<std::string> { "nil" });
}

}
