#include "frameworks/MoviraDatabase/Integration.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/IntegrationProject.h"
#include "frameworks/MoviraDatabase/IntegrationStatus.h"
#include "frameworks/MoviraDatabase/IntegrationsState.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UndoManager.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

TEST(IntegrationDescriptorTest, KindsComeFromTheirRawValuesOnly)
{
    auto cases = IntegrationDescriptor::allCases();
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].rawValue(), "com.apple.Reminders");
    EXPECT_EQ(cases[1].rawValue(), "com.apple.ScreenTime");
    EXPECT_EQ(cases[2].rawValue(), "com.apple.CallHistory");
    for (auto const& kind : cases) {
        EXPECT_EQ(IntegrationDescriptor::fromRawValue(kind.rawValue()), kind);
        EXPECT_EQ(kind.metadata().identifier, kind.rawValue());
        EXPECT_EQ(kind.metadata().supportedVersion, 1);
    }
    for (auto const* text : { "", "com.apple.reminders", "com.apple.Reminders ", "com.example.Later" })
        EXPECT_FALSE(IntegrationDescriptor::fromRawValue(text).has_value()) << text;
    EXPECT_FALSE(IntegrationDescriptor(IntegrationDescriptor::Case::reminders).metadata().isUnique);
    EXPECT_TRUE(IntegrationDescriptor(IntegrationDescriptor::Case::callHistory).metadata().isUnique);
}

TEST(IntegrationDescriptorTest, AKindNeedsANewerSystemOnlyBelowItsMinimum)
{
    IntegrationDescriptor screenTime(IntegrationDescriptor::Case::screenTime);
    IntegrationDescriptor reminders(IntegrationDescriptor::Case::reminders);
    kit::ProcessInfo::setOperatingSystemVersionForTesting(kit::OperatingSystemVersion { 4, 19, 0 });
    EXPECT_EQ(screenTime.unmetOSVersion(), (kit::OperatingSystemVersion { 5, 0, 0 }));
    EXPECT_FALSE(reminders.unmetOSVersion().has_value());
    kit::ProcessInfo::setOperatingSystemVersionForTesting(kit::OperatingSystemVersion { 5, 0, 0 });
    EXPECT_FALSE(screenTime.unmetOSVersion().has_value());
    kit::ProcessInfo::setOperatingSystemVersionForTesting(std::nullopt);

    EXPECT_EQ(IntegrationStatus::requiresNewerOSVersion({ 5, 0, 0 }), IntegrationStatus::requiresNewerOSVersion({ 5, 0, 0 }));
    EXPECT_NE(IntegrationStatus::requiresNewerOSVersion({ 5, 0, 0 }), IntegrationStatus::requiresNewerOSVersion({ 5, 1, 0 }));
    EXPECT_NE(IntegrationStatus::unrecognized(), IntegrationStatus::usable());
}

// The main program's database with its undo manager, and the tracker's handle on the same file.
class IntegrationTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kit::RunLoop::main().bindToCurrentThread();
        undo = db->undoManager();
        auto opened = PotentiallyMutableDatabase::open(db->path());
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        tracker = *opened;
        auto status = tracker->mutate([&](DatabaseMutator& m) -> kit::Status {
            calls = Integration::insert(m, { .descriptorIdentifier = "com.apple.CallHistory", .name = "Calls" })->identifier;
            reminders = Integration::insert(m, { .descriptorIdentifier = "com.apple.Reminders", .name = "" })->identifier;
            for (auto const* title : { "Work", "Home" })
                (void)IntegrationProject::insert(m, reminders, title, title);
            (void)IntegrationProject::insert(m, reminders, "hidden", "Hidden", true);
            (void)IntegrationProject::insert(m, calls, "phone", "Phone");
            return {};
        });
        ASSERT_TRUE(status.ok()) << status.error().message;
    }

    std::vector<std::string> projectTitles(Identifier<Integration> integration, bool skippingHidden = false)
    {
        auto projects = IntegrationProject::fetch(*db, integration, skippingHidden);
        EXPECT_TRUE(projects.ok());
        std::vector<std::string> titles;
        for (auto const& project : projects.ok() ? *projects : std::vector<IntegrationProject> {})
            titles.push_back(project.title);
        return titles;
    }

    bool deleteFromTheMainProgram(Identifier<Integration> identifier, kit::Date date)
    {
        return db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& m) -> kit::Status {
            auto deletion = Integration::delete_(*db, identifier, date);
            if (!deletion)
                return deletion.error();
            if (!*deletion)
                return {};
            return (*deletion)->enforcePermissionsAndApply(m);
        });
    }

    std::shared_ptr<kit::UndoManager> undo;
    std::shared_ptr<PotentiallyMutableDatabase> tracker;
    Identifier<Integration> calls, reminders;
};

TEST_F(IntegrationTest, StoresIntegrationsWithTheirProjects)
{
    auto integration = Integration::fetch(*db, reminders);
    ASSERT_TRUE(integration.ok() && integration->has_value());
    EXPECT_EQ((*integration)->displayTitle(), "Reminders") << "no stored name: the kind's";
    EXPECT_EQ((*integration)->uniquenessKey, "com.apple.Reminders");
    EXPECT_EQ(projectTitles(reminders), (std::vector<std::string> { "Work", "Home", "Hidden" }));
    EXPECT_EQ(projectTitles(reminders, true), (std::vector<std::string> { "Work", "Home" }));
    EXPECT_EQ(projectTitles(calls), (std::vector<std::string> { "Phone" }));
}

TEST_F(IntegrationTest, DeletingIsUndoneWithItsProjectsAndRedoneWhileTheTrackerWrites)
{
    ASSERT_TRUE(deleteFromTheMainProgram(reminders, kit::Date(1000)));
    EXPECT_FALSE(Integration::fetch(*db, reminders)->has_value());
    EXPECT_TRUE(projectTitles(reminders).empty());
    auto kept = Integration::fetchAll(*db, Integration::Deleted::include);
    ASSERT_EQ(kept->size(), 2u);
    EXPECT_EQ((*kept)[1].deletedDate, kit::Date(1000));
    ASSERT_EQ(undo->undoCount(), 1u);

    // The tracker goes on writing: a new integration and its project are left alone by the undo.
    Identifier<Integration> later;
    auto status = tracker->mutate([&](DatabaseMutator& m) -> kit::Status {
        later = Integration::insert(m, { .descriptorIdentifier = "com.apple.ScreenTime", .name = "Screen" })->identifier;
        return IntegrationProject::insert(m, later, "mac", "Mac").ok() ? kit::Status() : kit::Error("no project");
    });
    ASSERT_TRUE(status.ok());

    undo->undo();
    EXPECT_TRUE(ErrorLogger::sharedInstance().presentedErrors().empty());
    ASSERT_TRUE(Integration::fetch(*db, reminders)->has_value());
    EXPECT_FALSE((*Integration::fetch(*db, reminders))->deletedDate.has_value());
    EXPECT_EQ(projectTitles(reminders), (std::vector<std::string> { "Work", "Home", "Hidden" }));
    EXPECT_EQ(projectTitles(later), (std::vector<std::string> { "Mac" }));
    EXPECT_EQ(Integration::fetchAll(*db)->size(), 3u);

    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    EXPECT_FALSE(Integration::fetch(*db, reminders)->has_value());
    EXPECT_TRUE(projectTitles(reminders).empty());
    EXPECT_EQ(projectTitles(calls), (std::vector<std::string> { "Phone" }));
}

TEST_F(IntegrationTest, AnIntegrationThatIsGoneGivesNoMutationAndAnUndoOfItChangesNothing)
{
    auto none = Integration::delete_(*db, { 999 }, kit::Date(1000));
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());

    ASSERT_TRUE(deleteFromTheMainProgram(calls, kit::Date(1000)));
    // The other program brings it back and deletes it again at another time.
    auto other = sqltest::OtherConnection::open(db->path());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other->execute("UPDATE integrations SET deleted_date = 2000 WHERE id = ?1", { static_cast<long long>(calls.rawValue) }).ok());
    ASSERT_TRUE(other->execute("UPDATE integration_projects SET deleted_date = 2000 WHERE integration_id = ?1",
                         { static_cast<long long>(calls.rawValue) })
                    .ok());
    undo->undo();
    EXPECT_FALSE(Integration::fetch(*db, calls)->has_value()) << "rows changed since are left alone";
    ASSERT_EQ(ErrorLogger::sharedInstance().presentedErrors().size(), 1u);
    EXPECT_FALSE(undo->canRedo());
}

TEST_F(IntegrationTest, TheStateIsCurrentAsSoonAsTheMutationReturns)
{
    auto& relay = db->integrationsState();
    ASSERT_TRUE(relay.value());
    EXPECT_EQ(relay.value()->integrations.size(), 2u);
    EXPECT_TRUE(relay.value()->otherIntegrations.empty());

    ASSERT_TRUE(deleteFromTheMainProgram(reminders, kit::Date(1000)));
    auto state = relay.value();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->integrations.size(), 1u);
    EXPECT_TRUE(state->integrations.contains(calls));
    ASSERT_TRUE(state->otherIntegrations.contains(reminders)) << "deleted ones are kept apart";

    undo->undo();
    EXPECT_EQ(relay.value()->integrations.size(), 2u);
}

TEST_F(IntegrationTest, AProjectNeedsAnIntegrationThatIsNotDeleted)
{
    ASSERT_TRUE(deleteFromTheMainProgram(calls, kit::Date(1000)));
    auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
        auto inserted = IntegrationProject::insert(m, calls, "other", "Other");
        return inserted ? kit::Status() : kit::Status(inserted.error());
    });
    EXPECT_FALSE(status.ok());
}

}
