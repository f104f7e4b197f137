#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraDatabase/ProjectWrapper.h"
#include "frameworks/MoviraUI/TaskActivityDescriptor.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

class DatabaseReader;

// Suggests the project of a new time entry from the user's earlier entries: entries that came
// from the same meeting or calendar event, or at least from the same call service or
// application, vote for their project, recent ones more than old ones. Nothing is suggested
// on weak evidence, so the user is never handed a project out of thin air.
class TaskActivitySuggestionRanker {
public:
    // When the new entry takes place.
    class TaskDuration {
    public:
        enum class Kind { range, at };

        // Case 0: an entry with a known span.
        static TaskDuration range(kit::Date start, kit::Date end) { return TaskDuration(Kind::range, start, end); }
        // Case 1: an entry around one moment whose span is not settled yet (a call that has just
        // ended, a timer about to start).
        static TaskDuration at(kit::Date date) { return TaskDuration(Kind::at, date, date); }

        Kind kind() const { return m_kind; }
        int caseIndex() const { return static_cast<int>(m_kind); }
        // The moment the evidence is aged against: the end of a span, or the moment itself.
        kit::Date referenceDate() const { return m_end; }
        kit::Date start() const { return m_start; }
        kit::Date end() const { return m_end; }

    private:
        TaskDuration(Kind kind, kit::Date start, kit::Date end) : m_kind(kind), m_start(start), m_end(end) { }
        Kind m_kind;
        kit::Date m_start;
        kit::Date m_end;
    };

    struct ProjectScore {
        std::int64_t projectID = 0;
        double score = 0;
        // The start of the newest entry that voted, which breaks ties.
        kit::Date newestEvidence {};
        bool operator==(ProjectScore const&) const = default;
    };

    // Evidence is looked for this far back before the reference date.
    static constexpr double kLookBackDays = 90;
    // A vote loses half its weight after this many days.
    static constexpr double kHalfWeightDays = 30;
    // The least total score that makes a suggestion.
    static constexpr double kMinimumScore = 1.5;
    // What one entry adds for each kind of match, before ageing.
    static constexpr double kMeetingTitleWeight = 8;
    static constexpr double kCalendarTitleWeight = 8;
    static constexpr double kEntryTitleWeight = 4;
    static constexpr double kMeetingServiceWeight = 2;
    static constexpr double kMeetingAppWeight = 1;

    // The projects that the entries vote for, best first (ties: the newer evidence first, then
    // the smaller id); only projects in `eligibleProjectIDs` count, and only entries that lie
    // in the look-back window before the reference date.
    static std::vector<ProjectScore> rankProjects(std::vector<TaskActivity> const& entries,
        TaskActivityDescriptor::ProvenanceMetadata const& provenance, TaskDuration const& duration,
        std::set<std::int64_t> const& eligibleProjectIDs);

    // The best project for a new entry with this provenance, from the database's undeleted
    // entries and unarchived projects; none when the evidence is too weak.
    static kit::Result<std::optional<ProjectWrapper>> suggestProjectBasedOnProvenanceMetadata(DatabaseReader const& db,
        TaskDuration const& taskActivityDuration, TaskActivityDescriptor::ProvenanceMetadata const& provenanceMetadata);
};
