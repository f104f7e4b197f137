#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"

#include <algorithm>
#include <any>
#include <cctype>
#include <vector>

#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/ProjectTree.h"
#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "frameworks/MoviraUI/ProjectSelectionView.h"
#include "kit/foundation/Calendar.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/Popover.h"
#include "kit/ui/PopoverSubstituteWindow.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"

namespace {

constexpr double kWidth = 360;
constexpr double kRowHeight = 24;
constexpr double kMargin = 12;

std::string trimmed(std::string const& text)
{
    auto begin = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    auto end = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return begin < end ? std::string(begin, end) : std::string();
}

std::optional<std::string> nonEmpty(std::string const& text)
{
    auto value = trimmed(text);
    return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

kit::DateFormatter const& fieldFormatter()
{
    static kit::DateFormatter const formatter(AddOrEditTaskActivityController::kDateFieldFormat, "en_US_POSIX");
    return formatter;
}

// "9:30", "09:30" or "09:30:15".
std::optional<kit::DateComponents> timeOfDay(std::string const& text)
{
    int parts[3] = { 0, 0, 0 };
    int count = 0;
    std::size_t position = 0;
    while (count < 3) {
        std::size_t digits = 0;
        int value = 0;
        while (position < text.size() && std::isdigit(static_cast<unsigned char>(text[position])) && digits < 2) {
            value = value * 10 + (text[position] - '0');
            ++position;
            ++digits;
        }
        if (digits == 0 || (count > 0 && digits != 2))
            return std::nullopt;
        parts[count++] = value;
        if (position == text.size())
            break;
        if (text[position] != ':')
            return std::nullopt;
        ++position;
    }
    if (position != text.size() || count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    kit::DateComponents components;
    components.hour = parts[0];
    components.minute = parts[1];
    components.second = parts[2];
    return components;
}

std::optional<std::int64_t> projectIDOf(std::shared_ptr<kit::MenuItem> const& item)
{
    if (!item)
        return std::nullopt;
    auto wrapper = ProjectSelectionView::projectWrapper(*item);
    return wrapper ? wrapper->projectID() : std::nullopt;
}

// The windows that show editors, each kept (with the observer of its closing) until it closes.
struct PresentedWindow {
    std::shared_ptr<kit::PopoverSubstituteWindow> window;
    kit::DisposeBag closing;
};

std::vector<PresentedWindow>& presentedWindows()
{
    static std::vector<PresentedWindow> presented;
    return presented;
}

}

std::shared_ptr<AddOrEditTaskActivityController> AddOrEditTaskActivityController::create(
    std::shared_ptr<PotentiallyMutableDatabase> db)
{
    return std::make_shared<AddOrEditTaskActivityController>(std::move(db));
}

AddOrEditTaskActivityController::AddOrEditTaskActivityController(std::shared_ptr<PotentiallyMutableDatabase> db)
    : m_db(std::move(db))
    , m_start(kit::Date::now().withoutFractionalSeconds())
    , m_end(m_start)
{
    addAction(kSaveAction, [this](std::shared_ptr<kit::Object> const&) { save(); });
    addAction(kCancelAction, [this](std::shared_ptr<kit::Object> const&) { cancel(); });
}

AddOrEditTaskActivityController::~AddOrEditTaskActivityController() = default;

void AddOrEditTaskActivityController::loadView()
{
    auto root = kit::View::make({ 0, 0, kWidth, kMargin * 2 + kRowHeight * 8 });
    root->setIdentifier("AddOrEditTaskActivityController");
    double y = root->frame().height() - kMargin;
    auto place = [&](std::shared_ptr<kit::View> const& view, std::string identifier) {
        y -= kRowHeight;
        view->setFrame({ kMargin, y, kWidth - 2 * kMargin, kRowHeight });
        view->setIdentifier(std::move(identifier));
        root->addSubview(view);
    };

    m_headingLabel = kit::Label::make();
    place(m_headingLabel, "heading");
    m_titleField = kit::TextField::make();
    m_titleField->setPlaceholderString(kit::localized("What did you work on?", "Placeholder of the title field of the time-entry editor."));
    place(m_titleField, "title");
    m_projectPopUpButton = kit::PopUpButton::make();
    place(m_projectPopUpButton, "project");
    m_startField = kit::TextField::make();
    place(m_startField, "start");
    m_endField = kit::TextField::make();
    place(m_endField, "end");
    m_notesField = kit::TextField::make();
    m_notesField->setPlaceholderString(kit::localized("Notes", "Placeholder of the notes field of the time-entry editor."));
    place(m_notesField, "notes");
    m_errorLabel = kit::Label::wrapping();
    place(m_errorLabel, "error");
    auto target = weakAs<kit::Object>();
    m_cancelButton = kit::Button::make(kit::localized("Cancel", "Button of the time-entry editor that closes it without saving."),
        kCancelAction, target);
    place(m_cancelButton, "cancel");
    m_saveButton = kit::Button::make(kit::localized("Save", "Button of the time-entry editor that saves the entry."), kSaveAction, target);
    m_saveButton->setFrame({ kWidth / 2, y, kWidth / 2 - kMargin, kRowHeight });
    m_saveButton->setIdentifier("save");
    m_cancelButton->setFrame({ kMargin, y, kWidth / 2 - kMargin, kRowHeight });
    root->addSubview(m_saveButton);
    setView(root);
    setPreferredContentSize(root->frame().size);

    reloadProjects();
    showDate(*m_startField, m_start);
    showDate(*m_endField, m_end);
    updateControlsForPurpose();
}

std::shared_ptr<kit::TextField> const& AddOrEditTaskActivityController::headingLabel()
{
    loadViewIfNeeded();
    return m_headingLabel;
}

std::shared_ptr<kit::TextField> const& AddOrEditTaskActivityController::titleField()
{
    loadViewIfNeeded();
    return m_titleField;
}

std::shared_ptr<kit::TextField> const& AddOrEditTaskActivityController::notesField()
{
    loadViewIfNeeded();
    return m_notesField;
}

std::shared_ptr<kit::TextField> const& AddOrEditTaskActivityController::startField()
{
    loadViewIfNeeded();
    return m_startField;
}

std::shared_ptr<kit::TextField> const& AddOrEditTaskActivityController::endField()
{
    loadViewIfNeeded();
    return m_endField;
}

std::shared_ptr<kit::PopUpButton> const& AddOrEditTaskActivityController::projectPopUpButton()
{
    loadViewIfNeeded();
    return m_projectPopUpButton;
}

std::shared_ptr<kit::Button> const& AddOrEditTaskActivityController::saveButton()
{
    loadViewIfNeeded();
    return m_saveButton;
}

std::shared_ptr<kit::Label> const& AddOrEditTaskActivityController::errorLabel()
{
    loadViewIfNeeded();
    return m_errorLabel;
}

void AddOrEditTaskActivityController::setHostingPopover(std::shared_ptr<kit::Popover> const& popover, bool closesOnSave)
{
    m_hostingPopover = popover;
    m_closesPopover = closesOnSave;
}

void AddOrEditTaskActivityController::setStartDate(kit::Date date)
{
    m_start = date;
    if (m_startField)
        showDate(*m_startField, m_start);
}

void AddOrEditTaskActivityController::setEndDate(std::optional<kit::Date> date)
{
    m_end = date;
    if (m_endField)
        showDate(*m_endField, m_end);
}

void AddOrEditTaskActivityController::setDateRange(kit::Date start, kit::Date end)
{
    setStartDate(start);
    setEndDate(end);
}

std::string AddOrEditTaskActivityController::titleText()
{
    return titleField()->stringValue();
}

void AddOrEditTaskActivityController::setTitleText(std::string text)
{
    titleField()->setStringValue(std::move(text));
}

std::string AddOrEditTaskActivityController::notesText()
{
    return notesField()->stringValue();
}

void AddOrEditTaskActivityController::setNotesText(std::string text)
{
    notesField()->setStringValue(std::move(text));
}

void AddOrEditTaskActivityController::configureForAddingTaskActivity(bool endingRightNow)
{
    m_purpose = Purpose::adding;
    m_entryBeingEdited.reset();
    m_editingRunningTimer = false;
    kit::Date end = m_end.value_or(m_start);
    if (end <= m_start) {
        if (endingRightNow)
            setDateRange(m_start.addingTimeInterval(-kDefaultDurationForNewTaskActivity), m_start);
        else
            setDateRange(m_start, m_start.addingTimeInterval(kDefaultDurationForNewTaskActivity));
    }
    setDefaultHeading(kit::localized("Add Time Entry", "Heading of the time-entry editor when adding an entry."));
    updateControlsForPurpose();
}

void AddOrEditTaskActivityController::configureForStartingTaskActivity()
{
    m_purpose = Purpose::startingTimer;
    m_entryBeingEdited.reset();
    m_editingRunningTimer = false;
    setDefaultHeading(kit::localized("Start Timer", "Heading of the time-entry editor when starting a timer."));
    updateControlsForPurpose();
}

void AddOrEditTaskActivityController::configureForEditing(TaskActivity const& entry, bool isRunning)
{
    m_purpose = Purpose::editing;
    m_entryBeingEdited = entry;
    m_editingRunningTimer = isRunning;
    setStartDate(entry.start);
    setEndDate(isRunning ? std::nullopt : std::optional<kit::Date>(entry.end));
    setTitleText(entry.title.value_or(""));
    setNotesText(entry.notes.value_or(""));
    auto metadata = TaskActivityDescriptor::ProvenanceMetadata::fromProvenance(entry.provenance);
    setProvenanceMetadata(metadata.isEmpty() ? std::nullopt : std::optional(metadata));
    m_selectedProjectID = entry.projectID;
    reloadProjects();
    setDefaultHeading(isRunning ? kit::localized("Edit Running Timer", "Heading of the time-entry editor for the running timer.")
                                : kit::localized("Edit Time Entry", "Heading of the time-entry editor when changing an entry."));
    updateControlsForPurpose();
}

void AddOrEditTaskActivityController::setDefaultHeading(std::string heading)
{
    auto const& label = headingLabel();
    // A heading the caller set stays; only an empty one or the previous default is replaced.
    if (label->stringValue().empty() || label->stringValue() == m_defaultHeading)
        label->setStringValue(heading);
    m_defaultHeading = std::move(heading);
}

void AddOrEditTaskActivityController::updateControlsForPurpose()
{
    if (!isViewLoaded())
        return;
    bool showsDates = m_purpose != Purpose::startingTimer;
    m_startField->setHidden(!showsDates);
    m_endField->setHidden(!showsDates || m_editingRunningTimer);
    m_saveButton->setTitle(m_purpose == Purpose::startingTimer
            ? kit::localized("Start", "Button of the time-entry editor that starts the timer.")
            : kit::localized("Save", "Button of the time-entry editor that saves the entry."));
}

void AddOrEditTaskActivityController::setProvenanceMetadata(std::optional<TaskActivityDescriptor::ProvenanceMetadata> metadata)
{
    m_provenanceMetadata = std::move(metadata);
}

std::optional<std::int64_t> AddOrEditTaskActivityController::selectedProjectID()
{
    if (!isViewLoaded())
        return m_selectedProjectID;
    return projectIDOf(m_projectPopUpButton->selectedItem());
}

void AddOrEditTaskActivityController::setSelectedProjectID(std::optional<std::int64_t> projectID)
{
    m_selectedProjectID = projectID;
    if (!isViewLoaded())
        return;
    m_projectPopUpButton->selectItemAt(0);
    for (std::size_t index = 0; index < m_projectPopUpButton->numberOfItems(); ++index) {
        if (projectID && projectIDOf(m_projectPopUpButton->itemAt(index)) == projectID) {
            m_projectPopUpButton->selectItemAt(static_cast<long>(index));
            break;
        }
    }
    m_selectedProjectID = selectedProjectID();
}

void AddOrEditTaskActivityController::setSuggestedProjectID(std::optional<std::int64_t> projectID)
{
    if (!projectID)
        return;
    if (m_purpose == Purpose::editing && m_entryBeingEdited && m_entryBeingEdited->projectID)
        return;
    setSelectedProjectID(projectID);
}

void AddOrEditTaskActivityController::reloadProjects()
{
    if (!isViewLoaded())
        return;
    auto keep = m_selectedProjectID;
    m_projectPopUpButton->removeAllItems();
    std::optional<CombinedProjectsHolder> projects;
    std::optional<TeamMembershipsHolder> memberships;
    if (m_db) {
        if (auto all = Project::fetchAll(*m_db))
            projects.emplace(*all);
        else
            kit::logError("The time-entry editor could not read the projects: {}", all.error().message);
        if (auto all = TeamMembership::fetchAll(*m_db))
            memberships.emplace(*all);
    }
    ProjectSelectionView::addProjects(projects ? &*projects : nullptr, memberships ? &*memberships : nullptr,
        *m_projectPopUpButton->menu(), {}, ProjectSelectionView::noProjectTitle(), keep);
    setSelectedProjectID(keep);
}

void AddOrEditTaskActivityController::showDate(kit::TextField& field, std::optional<kit::Date> date)
{
    field.setStringValue(date ? fieldFormatter().string(*date) : std::string());
}

std::optional<kit::Date> AddOrEditTaskActivityController::parsedDate(kit::TextField& field, kit::Date shown) const
{
    auto text = trimmed(field.stringValue());
    if (text == fieldFormatter().string(shown))
        return shown;
    if (auto date = fieldFormatter().date(text))
        return date;
    if (auto time = timeOfDay(text)) {
        auto calendar = kit::Calendar::current();
        return calendar.dateBySettingHour(*time->hour, *time->minute, *time->second, shown);
    }
    return std::nullopt;
}

kit::Result<TaskActivityDescriptor> AddOrEditTaskActivityController::currentDescriptor()
{
    loadViewIfNeeded();
    TaskActivityDescriptor descriptor;
    if (m_purpose == Purpose::startingTimer) {
        descriptor.start = kit::Date::now().withoutFractionalSeconds();
    } else {
        auto start = parsedDate(*m_startField, m_start);
        if (!start)
            return kit::Error(kit::localized("The start is not a date and time.", "Error of the time-entry editor."));
        descriptor.start = *start;
        if (!m_editingRunningTimer) {
            auto end = m_end ? parsedDate(*m_endField, *m_end) : std::nullopt;
            if (!end)
                return kit::Error(kit::localized("The end is not a date and time.", "Error of the time-entry editor."));
            if (*end < *start)
                return kit::Error(kit::localized("The entry cannot end before it starts.", "Error of the time-entry editor."));
            descriptor.end = *end;
        }
    }
    descriptor.title = nonEmpty(m_titleField->stringValue());
    descriptor.notes = nonEmpty(m_notesField->stringValue());
    descriptor.projectID = selectedProjectID();
    descriptor.provenanceMetadata = m_provenanceMetadata;
    return descriptor;
}

bool AddOrEditTaskActivityController::save()
{
    auto descriptor = currentDescriptor();
    if (!descriptor) {
        m_errorLabel->setStringValue(descriptor.error().message);
        return false;
    }
    m_errorLabel->setStringValue({});
    // The handler may present another editor or drop this one; keep this one alive until done.
    auto self = sharedAs<AddOrEditTaskActivityController>();
    if (m_saveHandler)
        m_saveHandler(*descriptor);
    close();
    return true;
}

void AddOrEditTaskActivityController::cancel()
{
    auto self = sharedAs<AddOrEditTaskActivityController>();
    if (onCancel)
        onCancel();
    close();
}

void AddOrEditTaskActivityController::close()
{
    if (auto popover = m_hostingPopover.lock(); popover && m_closesPopover)
        popover->close();
    if (auto window = m_hostingWindow.lock())
        window->close();
}

std::shared_ptr<kit::PopoverSubstituteWindow> presentEditorInPopoverSubstituteWindow(
    std::shared_ptr<AddOrEditTaskActivityController> const& editor, kit::PopoverSubstituteWindow::Focus focus,
    kit::PopoverSubstituteWindow::Placement placement)
{
    KIT_ASSERT(editor, "an editor to present");
    auto window = kit::PopoverSubstituteWindow::make(editor);
    window->setTitle(editor->headingLabel()->stringValue());
    editor->setHostingWindow(window);

    kit::DisposeBag closing;
    kit::NotificationCenter::defaultCenter().addObserver(
        kit::Window::kWillCloseNotification,
        [raw = static_cast<kit::Window const*>(window.get())](kit::Notification const&) {
            // Released once the close has been delivered to everyone.
            kit::MainQueue::async([raw] {
                std::erase_if(presentedWindows(), [raw](PresentedWindow const& presented) { return presented.window.get() == raw; });
            });
        },
        static_cast<kit::Window const*>(window.get())).disposedBy(closing);
    presentedWindows().push_back({ window, std::move(closing) });
    window->present(focus, placement);
    return window;
}
