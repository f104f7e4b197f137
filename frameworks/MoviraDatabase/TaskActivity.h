#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frameworks/MoviraDatabase/ExtendableStringEnum.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

class DatabaseReader;

// Where a suggested time entry came from.
enum class TaskActivitySuggestionSource {
    calendarEvent,
    detectedCall,
};

template<>
struct StringEnumCases<TaskActivitySuggestionSource> {
    static constexpr std::pair<TaskActivitySuggestionSource, std::string_view> cases[] = {
        { TaskActivitySuggestionSource::calendarEvent, "calendarEvent" },
        { TaskActivitySuggestionSource::detectedCall, "detectedCall" },
    };
};

// A time entry: a span the user (or a suggestion the user accepted) booked, with a title,
// notes, a project and where it came from. Deleted entries stay in the table with their
// deletion date, so that queries can leave them out or include them.
struct TaskActivity {
    // Posted on the default centre, on the main thread, after a change of these entities by
    // either program; the object is the database.
    static constexpr auto kDidChangePropertiesNotification = "TaskActivity.DidChangePropertiesNotification";

    using SuggestionSource = TaskActivitySuggestionSource;

    // How the entry came about, when it was suggested: a detected call (its application,
    // service and meeting title) or a calendar event (its title).
    struct Provenance {
        std::optional<ExtendableStringEnum<SuggestionSource>> suggestionSource {};
        std::optional<std::string> meetingApp {};
        std::optional<std::string> meetingService {};
        std::optional<std::string> meetingTitle {};
        std::optional<std::string> calendarTitle {};

        bool operator==(Provenance const&) const = default;
    };

    enum class IncludeDeleted : bool { No, Yes };

    std::int64_t id = 0;
    kit::Date start {};
    kit::Date end {};
    std::optional<std::string> title {};
    std::optional<std::string> notes {};
    std::optional<std::int64_t> projectID {};
    Provenance provenance {};
    std::optional<kit::Date> deletedDate {};

    double duration() const { return end.timeIntervalSince(start); }
    bool isDeleted() const { return deletedDate.has_value(); }
    // The entry's title as the lists show it.
    std::optional<std::string> const& cachedTitle() const { return title; }
    bool operator==(TaskActivity const&) const = default;

    static kit::Result<std::optional<TaskActivity>> fetch(DatabaseReader const& db, std::int64_t id, IncludeDeleted includeDeleted);
    // The entry that starts last (of two with the same start, the one stored last).
    static kit::Result<std::optional<TaskActivity>> fetchLatest(DatabaseReader const& db, IncludeDeleted includeDeleted);
    // The entries that overlap [from, to), as AppActivity::fetchInRange; by start, then id.
    static kit::Result<std::vector<TaskActivity>> fetchInRange(DatabaseReader const& db, kit::Date from, kit::Date to,
        IncludeDeleted includeDeleted);
    // How many entries are stored.
    static kit::Result<std::int64_t> count(DatabaseReader const& db, IncludeDeleted includeDeleted);

    // Mutations of these entities (EntityMutation.h).
    struct SetTitle;
    struct SetProjectID;
};
