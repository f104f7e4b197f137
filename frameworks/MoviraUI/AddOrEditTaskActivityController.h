#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/TaskActivityDescriptor.h"
#include "kit/foundation/Date.h"
#include "kit/ui/PopoverSubstituteWindow.h"
#include "kit/ui/ViewController.h"

class PotentiallyMutableDatabase;

namespace kit {
class Button;
class Label;
class Popover;
class PopUpButton;
class PopoverSubstituteWindow;
class TextField;
class Window;
}

// The time-entry editor: a heading, the title, the notes, the project (chosen from the user's
// projects), the start and the end, and Save and Cancel. It adds a time entry, edits one, or
// starts a timer. It writes nothing itself: Save hands a TaskActivityDescriptor of the fields to
// the save handler, which applies it, and then closes the popover or window that shows the
// editor. Made by the tracker's timer and call code and by the main program's lists; main thread.
class AddOrEditTaskActivityController : public kit::ViewController {
public:
    enum class Purpose { adding, editing, startingTimer };

    // A new entry proposed as a bare moment grows to this length.
    static constexpr double kDefaultDurationForNewTaskActivity = 30 * 60;
    // How the start and end fields show their dates; they also read "H:mm" and "H:mm:ss" on the
    // day they showed.
    static constexpr auto kDateFieldFormat = "yyyy-MM-dd HH:mm:ss";

    static std::shared_ptr<AddOrEditTaskActivityController> create(std::shared_ptr<PotentiallyMutableDatabase> db);
    explicit AddOrEditTaskActivityController(std::shared_ptr<PotentiallyMutableDatabase> db);
    ~AddOrEditTaskActivityController() override;

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }

    // The controls (the view is loaded first).
    std::shared_ptr<kit::TextField> const& headingLabel();
    std::shared_ptr<kit::TextField> const& titleField();
    std::shared_ptr<kit::TextField> const& notesField();
    std::shared_ptr<kit::TextField> const& startField();
    std::shared_ptr<kit::TextField> const& endField();
    std::shared_ptr<kit::PopUpButton> const& projectPopUpButton();
    std::shared_ptr<kit::Button> const& saveButton();
    // Shows why Save did nothing; empty while there is nothing to say.
    std::shared_ptr<kit::Label> const& errorLabel();

    // The popover that shows the editor, none when it is shown in a window of its own; with
    // `closesOnSave` the editor closes it after a save and after a cancel.
    std::shared_ptr<kit::Popover> hostingPopover() const { return m_hostingPopover.lock(); }
    void setHostingPopover(std::shared_ptr<kit::Popover> const& popover, bool closesOnSave = true);
    void setHostingWindow(std::weak_ptr<kit::Window> window) { m_hostingWindow = std::move(window); }

    kit::Date startDate() const { return m_start; }
    std::optional<kit::Date> endDate() const { return m_end; }
    void setStartDate(kit::Date date);
    void setEndDate(std::optional<kit::Date> date);
    void setDateRange(kit::Date start, kit::Date end);

    std::string titleText();
    void setTitleText(std::string text);
    std::string notesText();
    void setNotesText(std::string text);

    // A new entry. A span of no length grows to kDefaultDurationForNewTaskActivity: backwards
    // from its end when `endingRightNow` (an entry that ends right now), forwards from its start
    // otherwise. A span with a length is kept as it was given.
    void configureForAddingTaskActivity(bool endingRightNow);
    // A timer that starts when the user saves; there is no end to choose.
    void configureForStartingTaskActivity();
    // Changes `entry`. A running timer (`isRunning`) shows no end.
    void configureForEditing(TaskActivity const& entry, bool isRunning = false);
    Purpose purpose() const { return m_purpose; }
    std::optional<TaskActivity> const& taskActivityBeingEdited() const { return m_entryBeingEdited; }
    bool isEditingRunningTimer() const { return m_editingRunningTimer; }

    std::optional<TaskActivityDescriptor::ProvenanceMetadata> const& provenanceMetadata() const { return m_provenanceMetadata; }
    void setProvenanceMetadata(std::optional<TaskActivityDescriptor::ProvenanceMetadata> metadata);

    // The chosen project; an id that names no project (or none) selects "No Project".
    std::optional<std::int64_t> selectedProjectID();
    void setSelectedProjectID(std::optional<std::int64_t> projectID);
    // A guess of the project (from the span's activities, or the list's selection): preselected
    // for a new entry or a timer, and for an edited entry only when it has no project yet.
    void setSuggestedProjectID(std::optional<std::int64_t> projectID);
    // Reads the projects again (they are read when the view loads).
    void reloadProjects();

    // The completion: Save calls it with a descriptor of the edited values.
    using SaveHandler = std::function<void(TaskActivityDescriptor const&)>;
    void setSaveHandler(SaveHandler handler) { m_saveHandler = std::move(handler); }
    std::function<void()> onCancel;

    // The fields as a descriptor, or the reason they do not make one.
    kit::Result<TaskActivityDescriptor> currentDescriptor();

    // The user's side: Save (kSaveAction) hands the descriptor to the save handler and closes
    // the editor; it answers false, and shows the reason, when the fields do not make an entry.
    // Cancel (kCancelAction, also the Escape key's) closes without saving.
    static constexpr auto kSaveAction = "save:";
    static constexpr auto kCancelAction = "cancelOperation:";
    bool save();
    void cancel();

    void loadView() override;

private:
    void close();
    void updateControlsForPurpose();
    void setDefaultHeading(std::string heading);
    void showDate(kit::TextField& field, std::optional<kit::Date> date);
    std::optional<kit::Date> parsedDate(kit::TextField& field, kit::Date shown) const;

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    Purpose m_purpose = Purpose::adding;
    kit::Date m_start;
    std::optional<kit::Date> m_end;
    std::optional<TaskActivity> m_entryBeingEdited;
    bool m_editingRunningTimer = false;
    std::optional<TaskActivityDescriptor::ProvenanceMetadata> m_provenanceMetadata;
    std::optional<std::int64_t> m_selectedProjectID;
    std::string m_defaultHeading;
    SaveHandler m_saveHandler;
    std::weak_ptr<kit::Popover> m_hostingPopover;
    bool m_closesPopover = true;
    std::weak_ptr<kit::Window> m_hostingWindow;

    std::shared_ptr<kit::TextField> m_headingLabel;
    std::shared_ptr<kit::TextField> m_titleField;
    std::shared_ptr<kit::TextField> m_notesField;
    std::shared_ptr<kit::TextField> m_startField;
    std::shared_ptr<kit::TextField> m_endField;
    std::shared_ptr<kit::PopUpButton> m_projectPopUpButton;
    std::shared_ptr<kit::Button> m_saveButton;
    std::shared_ptr<kit::Button> m_cancelButton;
    std::shared_ptr<kit::Label> m_errorLabel;
};

// Shows the editor in a window of its own (the tracker has no window to point a popover at):
// centred on the main screen or at the pointer, taking the focus when asked. The window stays
// alive until it closes; the editor closes it after Save or Cancel.
std::shared_ptr<kit::PopoverSubstituteWindow> presentEditorInPopoverSubstituteWindow(
    std::shared_ptr<AddOrEditTaskActivityController> const& editor, kit::PopoverSubstituteWindow::Focus focus,
    kit::PopoverSubstituteWindow::Placement placement);
