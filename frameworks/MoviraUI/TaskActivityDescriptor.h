#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/ExtendableStringEnum.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

class DatabaseMutator;

// The values of a time entry as an editor, a timer or a detected call hands them over: a span,
// a title, notes, a project and where the entry came from. It turns into a new time entry, or
// into the new values of an existing one, inside a mutation.
struct TaskActivityDescriptor {
    // Where a suggested entry came from; stored with the entry when the database format admits
    // it (property bags).
    struct ProvenanceMetadata {
        std::optional<ExtendableStringEnum<TaskActivity::SuggestionSource>> suggestionSource {};
        std::optional<std::string> meetingApp {};
        std::optional<std::string> meetingService {};
        std::optional<std::string> meetingTitle {};
        std::optional<std::string> calendarTitle {};

        ProvenanceMetadata() = default;
        ProvenanceMetadata(std::optional<ExtendableStringEnum<TaskActivity::SuggestionSource>> suggestionSource,
            std::optional<std::string> meetingApp, std::optional<std::string> meetingService,
            std::optional<std::string> meetingTitle, std::optional<std::string> calendarTitle);

        static ProvenanceMetadata fromProvenance(TaskActivity::Provenance const& provenance);
        TaskActivity::Provenance provenance() const;
        bool isEmpty() const;
        bool operator==(ProvenanceMetadata const&) const = default;
    };

    // Entries shorter than this are lengthened when the caller asks to prevent too short ones.
    static constexpr double kMinimumDuration = 60;

    kit::Date start {};
    // None for a timer that is still running.
    std::optional<kit::Date> end {};
    std::optional<std::string> title {};
    std::optional<std::string> notes {};
    std::optional<std::int64_t> projectID {};
    std::optional<ProvenanceMetadata> provenanceMetadata {};

    static TaskActivityDescriptor fromTaskActivity(TaskActivity const& entry);

    // Inserts the entry. A descriptor without an end, or one that ends before it starts, is
    // refused; a project that no longer exists is refused (rather than losing the assignment
    // silently). With `preventTooShortDurations` an entry shorter than kMinimumDuration ends
    // kMinimumDuration after its start. The provenance is stored only when the database format
    // admits property bags. Failures mark the mutation as failed.
    kit::Result<TaskActivity> createTaskActivity(DatabaseMutator& mutator, bool preventTooShortDurations) const;

    // Gives the stored, undeleted entry `entry.id` this descriptor's values: its start, title,
    // notes, project and provenance, and its end unless `ignoreEndDate` (a running timer keeps
    // the end it has). The entry must still exist.
    kit::Result<TaskActivity> updateExistingTaskActivity(DatabaseMutator& mutator, TaskActivity const& entry,
        bool ignoreEndDate) const;

    bool operator==(TaskActivityDescriptor const&) const = default;
};
