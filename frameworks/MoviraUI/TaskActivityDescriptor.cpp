#include "frameworks/MoviraUI/TaskActivityDescriptor.h"

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/FeatureLevel.h"
#include "frameworks/MoviraDatabase/Project.h"

namespace {

bool propertyBagsAllowed()
{
    return featureLevelAllowed(Movira_OperationLogEntry::Metadata::FeatureLevel::movira2022_5PropertyBags);
}

kit::Status checkProject(DatabaseMutator& mutator, std::optional<std::int64_t> projectID)
{
    if (!projectID)
        return {};
    auto project = Project::fetch(mutator, *projectID);
    if (!project)
        return mutator.fail(project.error());
    if (!project->has_value())
        return mutator.fail(kit::Error("The project of the time entry no longer exists."));
    return {};
}

}

TaskActivityDescriptor::ProvenanceMetadata::ProvenanceMetadata(
    std::optional<ExtendableStringEnum<TaskActivity::SuggestionSource>> suggestionSource,
    std::optional<std::string> meetingApp, std::optional<std::string> meetingService, std::optional<std::string> meetingTitle,
    std::optional<std::string> calendarTitle)
    : suggestionSource(std::move(suggestionSource))
    , meetingApp(std::move(meetingApp))
    , meetingService(std::move(meetingService))
    , meetingTitle(std::move(meetingTitle))
    , calendarTitle(std::move(calendarTitle))
{
}

TaskActivityDescriptor::ProvenanceMetadata TaskActivityDescriptor::ProvenanceMetadata::fromProvenance(
    TaskActivity::Provenance const& provenance)
{
    return { provenance.suggestionSource, provenance.meetingApp, provenance.meetingService, provenance.meetingTitle,
        provenance.calendarTitle };
}

TaskActivity::Provenance TaskActivityDescriptor::ProvenanceMetadata::provenance() const
{
    return { suggestionSource, meetingApp, meetingService, meetingTitle, calendarTitle };
}

bool TaskActivityDescriptor::ProvenanceMetadata::isEmpty() const
{
    return !suggestionSource && !meetingApp && !meetingService && !meetingTitle && !calendarTitle;
}

TaskActivityDescriptor TaskActivityDescriptor::fromTaskActivity(TaskActivity const& entry)
{
    TaskActivityDescriptor descriptor;
    descriptor.start = entry.start;
    descriptor.end = entry.end;
    descriptor.title = entry.title;
    descriptor.notes = entry.notes;
    descriptor.projectID = entry.projectID;
    auto metadata = ProvenanceMetadata::fromProvenance(entry.provenance);
    if (!metadata.isEmpty())
        descriptor.provenanceMetadata = metadata;
    return descriptor;
}

kit::Result<TaskActivity> TaskActivityDescriptor::createTaskActivity(DatabaseMutator& mutator, bool preventTooShortDurations) const
{
    if (!end)
        return mutator.fail(kit::Error("A time entry needs an end; a running timer is started through its manager."));
    if (*end < start)
        return mutator.fail(kit::Error("A time entry cannot end before it starts."));
    if (auto checked = checkProject(mutator, projectID); !checked)
        return checked.error();

    TaskActivity entry;
    entry.start = start;
    entry.end = *end;
    if (preventTooShortDurations && entry.duration() < kMinimumDuration)
        entry.end = start.addingTimeInterval(kMinimumDuration);
    entry.title = title;
    entry.notes = notes;
    entry.projectID = projectID;
    if (provenanceMetadata && propertyBagsAllowed())
        entry.provenance = provenanceMetadata->provenance();
    return mutator.insertTaskActivity(entry);
}

kit::Result<TaskActivity> TaskActivityDescriptor::updateExistingTaskActivity(DatabaseMutator& mutator, TaskActivity const& entry,
    bool ignoreEndDate) const
{
    auto stored = TaskActivity::fetch(mutator, entry.id, TaskActivity::IncludeDeleted::No);
    if (!stored)
        return mutator.fail(stored.error());
    if (!stored->has_value())
        return mutator.fail(kit::Error("The time entry no longer exists."));

    TaskActivity updated = **stored;
    updated.start = start;
    if (!ignoreEndDate && end)
        updated.end = *end;
    // A running timer keeps its end at its start while it runs; moving the start keeps it so.
    if (ignoreEndDate && (**stored).end == (**stored).start)
        updated.end = start;
    if (updated.end < updated.start)
        return mutator.fail(kit::Error("A time entry cannot end before it starts."));
    if (auto checked = checkProject(mutator, projectID); !checked)
        return checked.error();
    updated.title = title;
    updated.notes = notes;
    updated.projectID = projectID;
    if (propertyBagsAllowed())
        updated.provenance = provenanceMetadata ? provenanceMetadata->provenance() : TaskActivity::Provenance {};

    if (auto status = mutator.updateTaskActivity(updated); !status)
        return status.error();
    return updated;
}
