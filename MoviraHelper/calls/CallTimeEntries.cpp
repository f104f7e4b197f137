#include "MoviraHelper/calls/CallTimeEntries.h"

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/FeatureLevel.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/TaskActivitySuggestionRanker.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/TextField.h"

namespace {

// What one open editor needs when the user saves: fixed when it opened.
struct SaveContext {
    std::shared_ptr<DatabaseWrapper> wrapper;
    std::string bundleIdentifier;
    CallProperties call;
};

void saveTimeEntry(SaveContext const& context, TaskActivityDescriptor const& descriptor)
{
    if (auto const& db = context.wrapper->db()) {
        db->mutateAsynchronouslyOrPresentError(__FILE__, __LINE__, [descriptor](DatabaseMutator& mutator) -> kit::Status {
            auto created = descriptor.createTaskActivity(mutator, true);
            if (!created)
                return created.error();
            return {};
        });
    }
    AnalyticsWrapper::logEvent(CallTimeEntries::kCreateTaskSavedEvent,
        CallTimeEntries::eventAttributes(context.call, context.bundleIdentifier));
}

}

TaskActivityDescriptor::ProvenanceMetadata CallTimeEntries::provenanceForCall(CallMetadata const& metadata)
{
    return TaskActivityDescriptor::ProvenanceMetadata(TaskActivity::SuggestionSource::detectedCall, metadata.appName,
        metadata.serviceName, metadata.meetingTitle, std::nullopt);
}

kit::Value::Dictionary CallTimeEntries::eventAttributes(CallProperties const& call, std::string const& bundleIdentifier)
{
    return {
        { "bundleIdentifier", bundleIdentifier },
        { "effectiveServiceName", call.metadata.effectiveServiceName().value_or("(nil)") },
        { "duration", AnalyticsWrapper::roundNumberToLogScale(call.duration()) },
    };
}

std::shared_ptr<AddOrEditTaskActivityController> CallTimeEntries::createTaskForCall(CallProperties const& call,
    std::string const& bundleIdentifier)
{
    auto title = call.metadata.callTitle();
    if (!title)
        return nullptr;
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper || !wrapper->db())
        return nullptr;
    AnalyticsWrapper::logEvent(kCreateTaskStartedEvent, eventAttributes(call, bundleIdentifier));

    auto editor = AddOrEditTaskActivityController::create(wrapper->db());
    editor->headingLabel()->setStringValue(
        kit::localized("Record Meeting Details", "Title of the time entry editor when entering details for a video call."));
    // No project unless the suggestion below finds one.
    editor->setSelectedProjectID(std::nullopt);
    editor->setDateRange(call.startedAt.withoutFractionalSeconds(), call.lastSeen.withoutFractionalSeconds());
    editor->setTitleText(*title);
    editor->configureForAddingTaskActivity(true);

    if (featureLevelAllowed(Movira_OperationLogEntry::Metadata::FeatureLevel::movira2022_5PropertyBags)) {
        auto provenance = provenanceForCall(call.metadata);
        editor->setProvenanceMetadata(provenance);
        if (auto current = DatabaseWrapper::sharedInstance(); current && current->db()) {
            auto suggestion = TaskActivitySuggestionRanker::suggestProjectBasedOnProvenanceMetadata(*current->db(),
                TaskActivitySuggestionRanker::TaskDuration::at(kit::Date::now()), provenance);
            // A failed suggestion only leaves the project open.
            if (suggestion && *suggestion)
                editor->setSelectedProjectID((*suggestion)->projectID());
        }
    }

    editor->setSaveHandler([context = SaveContext { wrapper, bundleIdentifier, call }](TaskActivityDescriptor const& descriptor) {
        saveTimeEntry(context, descriptor);
    });
    presentEditorInPopoverSubstituteWindow(editor, kit::PopoverSubstituteWindow::Focus::Obtain, kit::PopoverSubstituteWindow::Placement::NearPointer);
    return editor;
}
