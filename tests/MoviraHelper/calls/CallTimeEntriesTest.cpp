#include "MoviraHelper/calls/CallTimeEntries.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "kit/ui/TextField.h"
#include "tests/MoviraHelper/calls/CallsDatabaseTest.h"

namespace {

class CallTimeEntriesTest : public calls_testing::CallsDatabaseTest {
protected:
    CallProperties zoomCall(std::optional<std::string> meetingTitle = "Weekly") const
    {
        return { kit::Date(1797843600.7), kit::Date(1797846312.3), { "Zoom", "zoom.us", std::move(meetingTitle), true } };
    }

    std::int64_t projectWithEarlierMeeting(std::string const& meetingTitle)
    {
        std::int64_t projectID = 0;
        EXPECT_TRUE(m_wrapper->db()->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& mutator) -> kit::Status {
            auto project = mutator.insertProject({ "Design" });
            if (!project)
                return project.error();
            projectID = project->id;
            TaskActivity earlier;
            earlier.start = m_clock.now().addingTimeInterval(-86400);
            earlier.end = earlier.start.addingTimeInterval(1800);
            earlier.title = "Zoom call: " + meetingTitle;
            earlier.projectID = projectID;
            earlier.provenance = { TaskActivity::SuggestionSource::detectedCall, "zoom.us", "Zoom", meetingTitle, std::nullopt };
            auto inserted = mutator.insertTaskActivity(earlier);
            if (!inserted)
                return inserted.error();
            return {};
        }));
        return projectID;
    }
};

TEST_F(CallTimeEntriesTest, OpensTheEditorPrefilledFromTheCall)
{
    auto editor = CallTimeEntries::createTaskForCall(zoomCall(), "us.zoom.xos");
    ASSERT_TRUE(editor);
    ASSERT_EQ(openEditors(), (std::vector { editor }));
    EXPECT_EQ(editor->headingLabel()->stringValue(), "Record Meeting Details");
    EXPECT_EQ(editor->titleText(), "Zoom call: Weekly");
    EXPECT_EQ(editor->startDate(), kit::Date(1797843600));
    EXPECT_EQ(editor->endDate(), kit::Date(1797846312));
    EXPECT_EQ(editor->purpose(), AddOrEditTaskActivityController::Purpose::adding);
    EXPECT_EQ(editor->provenanceMetadata(),
        TaskActivityDescriptor::ProvenanceMetadata(TaskActivity::SuggestionSource::detectedCall, "zoom.us", "Zoom", "Weekly", std::nullopt));
    EXPECT_EQ(editor->selectedProjectID(), std::nullopt);

    auto started = eventsNamed(CallTimeEntries::kCreateTaskStartedEvent);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].attributes,
        (kit::Value::Dictionary { { "bundleIdentifier", "us.zoom.xos" }, { "effectiveServiceName", "Zoom" }, { "duration", "5000" } }));
}

TEST_F(CallTimeEntriesTest, NothingOpensWithoutTitleOrDatabase)
{
    CallProperties quiet { m_clock.now(), m_clock.now().addingTimeInterval(600), { std::nullopt, "Recorder", std::nullopt, false } };
    EXPECT_EQ(CallTimeEntries::createTaskForCall(quiet, "com.example.recorder"), nullptr);

    DatabaseWrapper::setSharedInstance(nullptr);
    EXPECT_EQ(CallTimeEntries::createTaskForCall(zoomCall(), "us.zoom.xos"), nullptr);
    EXPECT_TRUE(openEditors().empty());
    EXPECT_TRUE(eventsNamed(CallTimeEntries::kCreateTaskStartedEvent).empty());
}

TEST_F(CallTimeEntriesTest, EarlierEntriesOfTheSameMeetingSuggestTheProject)
{
    auto projectID = projectWithEarlierMeeting("Weekly");
    auto editor = CallTimeEntries::createTaskForCall(zoomCall("Weekly"), "us.zoom.xos");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->selectedProjectID(), projectID);
}

TEST_F(CallTimeEntriesTest, SavingStoresTheEntryWithTheCallsProvenanceAndReportsAtOnce)
{
    auto editor = CallTimeEntries::createTaskForCall(zoomCall(), "us.zoom.xos");
    ASSERT_TRUE(editor);
    editor->setTitleText("Zoom call: Weekly planning");
    ASSERT_TRUE(editor->save());
    // Reported before the database has the entry.
    EXPECT_EQ(eventsNamed(CallTimeEntries::kCreateTaskSavedEvent).size(), 1u);
    EXPECT_TRUE(timeEntries().empty());

    m_clock.runUntilIdle();
    auto entries = timeEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "Zoom call: Weekly planning");
    EXPECT_EQ(entries[0].start, kit::Date(1797843600));
    EXPECT_EQ(entries[0].end, kit::Date(1797846312));
    EXPECT_EQ(entries[0].provenance,
        (TaskActivity::Provenance { TaskActivity::SuggestionSource::detectedCall, "zoom.us", "Zoom", "Weekly", std::nullopt }));
    EXPECT_TRUE(openEditors().empty());
}

TEST_F(CallTimeEntriesTest, EachEditorSavesItsOwnCall)
{
    CallProperties teams { kit::Date(1797850000), kit::Date(1797850030), { "Teams", std::nullopt, std::nullopt, false } };
    auto first = CallTimeEntries::createTaskForCall(zoomCall(), "us.zoom.xos");
    auto second = CallTimeEntries::createTaskForCall(teams, "com.microsoft.teams");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(second->save());
    ASSERT_TRUE(first->save());
    m_clock.runUntilIdle();

    auto saved = eventsNamed(CallTimeEntries::kCreateTaskSavedEvent);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].attributes,
        (kit::Value::Dictionary { { "bundleIdentifier", "com.microsoft.teams" }, { "effectiveServiceName", "Teams" }, { "duration", "50" } }));
    EXPECT_EQ(saved[1].attributes,
        (kit::Value::Dictionary { { "bundleIdentifier", "us.zoom.xos" }, { "effectiveServiceName", "Zoom" }, { "duration", "5000" } }));

    auto entries = timeEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].title, "Zoom call: Weekly");
    EXPECT_EQ(entries[1].title, "Teams call");
    // Saving asks to prevent too short entries: the 30 s call is stored as a minute.
    EXPECT_DOUBLE_EQ(entries[1].duration(), 60);
    EXPECT_EQ(entries[1].provenance.meetingService, "Teams");
}

TEST_F(CallTimeEntriesTest, CancellingStoresNothingAndReportsNothing)
{
    auto editor = CallTimeEntries::createTaskForCall(zoomCall(), "us.zoom.xos");
    ASSERT_TRUE(editor);
    editor->cancel();
    m_clock.runUntilIdle();
    EXPECT_TRUE(timeEntries().empty());
    EXPECT_TRUE(eventsNamed(CallTimeEntries::kCreateTaskSavedEvent).empty());
    EXPECT_TRUE(openEditors().empty());
}

}
