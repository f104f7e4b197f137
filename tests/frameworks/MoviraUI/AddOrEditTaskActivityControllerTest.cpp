#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "kit/foundation/Calendar.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/PopoverSubstituteWindow.h"
#include "kit/ui/TextField.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;
using Editor = AddOrEditTaskActivityController;

namespace {

class AddOrEditTaskActivityControllerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kit::Calendar::setDefaultTimeZoneForTesting("UTC");
    }
    void TearDown() override
    {
        kit::Calendar::setDefaultTimeZoneForTesting(std::nullopt);
        DatabaseTest::TearDown();
    }

    std::int64_t project(std::string title, std::optional<std::int64_t> parent = std::nullopt, bool archived = false)
    {
        return insertProject(title, parent, archived);
    }

    kit::testing::UIEnvironment ui;
};

TEST_F(AddOrEditTaskActivityControllerTest, TheCallEditorSavesATimeEntryWithItsProvenance)
{
    auto projectID = project("Client A");
    auto editor = Editor::create(db);
    editor->headingLabel()->setStringValue("Record Meeting Details");
    editor->setHostingPopover(nullptr);
    editor->setStartDate(at(0));
    editor->setEndDate(at(2712));
    editor->setTitleText("Zoom call: Weekly");
    editor->configureForAddingTaskActivity(true);
    TaskActivityDescriptor::ProvenanceMetadata provenance(TaskActivity::SuggestionSource::detectedCall, "zoom.us", "Zoom",
        "Weekly", std::nullopt);
    editor->setProvenanceMetadata(provenance);
    editor->setSelectedProjectID(projectID);
    editor->setSaveHandler([this](TaskActivityDescriptor const& descriptor) {
        db->mutateAsynchronouslyOrPresentError(__FILE__, __LINE__, [descriptor](DatabaseMutator& m) -> kit::Status {
            auto created = descriptor.createTaskActivity(m, true);
            return created ? kit::Status() : kit::Status(created.error());
        });
    });
    auto window = presentEditorInPopoverSubstituteWindow(editor, kit::PopoverSubstituteWindow::Focus::Obtain, kit::PopoverSubstituteWindow::Placement::NearPointer);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(editor->headingLabel()->stringValue(), "Record Meeting Details") << "the caller's heading stays";
    EXPECT_EQ(window->title(), "Record Meeting Details");

    editor->saveButton()->performClick();
    clock.runUntilIdle();

    EXPECT_FALSE(window->isVisible()) << "saving closes the editor's window";
    auto entries = TaskActivity::fetchInRange(*db, kit::Date::distantPast(), kit::Date::distantFuture(), TaskActivity::IncludeDeleted::No);
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries->size(), 1u);
    auto const& entry = entries->front();
    EXPECT_EQ(entry.start, at(0));
    EXPECT_EQ(entry.end, at(2712));
    EXPECT_EQ(entry.title, "Zoom call: Weekly");
    EXPECT_EQ(entry.projectID, projectID);
    EXPECT_EQ(entry.provenance, provenance.provenance());
}

TEST_F(AddOrEditTaskActivityControllerTest, ANewEntryAtOneMomentGrowsOnTheRightSide)
{
    constexpr double kLength = Editor::kDefaultDurationForNewTaskActivity;
    struct Case {
        char const* name;
        double start;
        double end;
        bool endingRightNow;
        double expectedStart;
        double expectedEnd;
    };
    Case const cases[] = {
        { "a moment that ends now", 3600, 3600, true, 3600 - kLength, 3600 },
        { "a moment at the start of a day shown", 3600, 3600, false, 3600, 3600 + kLength },
        { "a span is kept as given", 0, 600, true, 0, 600 },
        { "a span is kept when not ending now", 0, 600, false, 0, 600 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = Editor::create(db);
        editor->setDateRange(at(c.start), at(c.end));
        editor->configureForAddingTaskActivity(c.endingRightNow);
        EXPECT_EQ(editor->headingLabel()->stringValue(), "Add Time Entry");
        auto descriptor = editor->currentDescriptor();
        ASSERT_TRUE(descriptor.ok()) << descriptor.error().message;
        EXPECT_EQ(descriptor->start, at(c.expectedStart));
        EXPECT_EQ(descriptor->end, at(c.expectedEnd));
    }
}

TEST_F(AddOrEditTaskActivityControllerTest, TheDateFieldsReadWhatTheUserTypes)
{
    // The fixture's start is 2026-12-21 09:00:00 UTC.
    struct Case {
        char const* name;
        std::string endText;
        std::optional<double> expectedEnd;
    };
    Case const cases[] = {
        { "untouched", "", 1800 },
        { "a time of day", "9:45", 2700 },
        { "a time with seconds", "09:45:30", 2730 },
        { "a full date", "2026-12-21 10:00:00", 3600 },
        { "not a time", "soon", std::nullopt },
        { "an hour out of range", "25:00", std::nullopt },
        { "before the start", "8:00", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = Editor::create(db);
        bool saved = false;
        editor->setSaveHandler([&](TaskActivityDescriptor const&) { saved = true; });
        editor->setDateRange(at(0), at(1800));
        editor->configureForAddingTaskActivity(false);
        if (!c.endText.empty())
            editor->endField()->enterText(c.endText);
        auto descriptor = editor->currentDescriptor();
        EXPECT_EQ(descriptor.ok(), c.expectedEnd.has_value());
        if (descriptor.ok() && c.expectedEnd) {
            EXPECT_EQ(descriptor->end, at(*c.expectedEnd));
        }
        EXPECT_EQ(editor->save(), c.expectedEnd.has_value());
        EXPECT_EQ(saved, c.expectedEnd.has_value());
        EXPECT_EQ(editor->errorLabel()->stringValue().empty(), c.expectedEnd.has_value());
    }
}

TEST_F(AddOrEditTaskActivityControllerTest, TheProjectChoiceListsTheTreeAndKeepsAnArchivedProjectOnlyWhenChosen)
{
    auto client = project("Client");
    auto website = project("Website", client);
    auto old = project("Old", std::nullopt, true);

    auto editor = Editor::create(db);
    EXPECT_EQ(editor->projectPopUpButton()->itemTitles(), (std::vector<std::string> { "No Project", "Client", "Website" }));
    EXPECT_EQ(editor->projectPopUpButton()->itemAt(2)->indentationLevel(), 1);
    EXPECT_EQ(editor->selectedProjectID(), std::nullopt);
    editor->setSelectedProjectID(website);
    EXPECT_EQ(editor->selectedProjectID(), website);
    editor->setSelectedProjectID(9999);
    EXPECT_EQ(editor->selectedProjectID(), std::nullopt) << "an id that names no project selects no project";

    TaskActivity entry;
    entry.id = 1;
    entry.start = at(0);
    entry.end = at(60);
    entry.projectID = old;
    editor->configureForEditing(entry);
    EXPECT_EQ(editor->projectPopUpButton()->itemTitles(), (std::vector<std::string> { "No Project", "Client", "Website", "Old" }));
    EXPECT_EQ(editor->selectedProjectID(), old);
}

TEST_F(AddOrEditTaskActivityControllerTest, ASuggestedProjectIsPreselectedUnlessTheEditedEntryHasOne)
{
    auto client = project("Client");
    auto other = project("Other");

    auto adding = Editor::create(db);
    adding->configureForAddingTaskActivity(false);
    adding->setSuggestedProjectID(client);
    EXPECT_EQ(adding->selectedProjectID(), client);
    adding->setSuggestedProjectID(std::nullopt);
    EXPECT_EQ(adding->selectedProjectID(), client) << "no guess leaves the choice alone";

    TaskActivity entry;
    entry.id = 1;
    entry.start = at(0);
    entry.end = at(60);
    entry.projectID = other;
    auto editing = Editor::create(db);
    editing->configureForEditing(entry);
    editing->setSuggestedProjectID(client);
    EXPECT_EQ(editing->selectedProjectID(), other);

    entry.projectID.reset();
    auto unassigned = Editor::create(db);
    unassigned->configureForEditing(entry);
    unassigned->setSuggestedProjectID(client);
    EXPECT_EQ(unassigned->selectedProjectID(), client);
}

TEST_F(AddOrEditTaskActivityControllerTest, CancelClosesWithoutSaving)
{
    auto editor = Editor::create(db);
    bool saved = false;
    bool cancelled = false;
    editor->setSaveHandler([&](TaskActivityDescriptor const&) { saved = true; });
    editor->onCancel = [&] { cancelled = true; };
    auto window = presentEditorInPopoverSubstituteWindow(editor, kit::PopoverSubstituteWindow::Focus::Obtain, kit::PopoverSubstituteWindow::Placement::Centered);
    ASSERT_TRUE(window->isVisible());

    EXPECT_TRUE(kit::Application::shared()->sendAction(AddOrEditTaskActivityController::kCancelAction, editor, nullptr));
    clock.runUntilIdle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(saved);
}

}
