#include "frameworks/MoviraUI/TaskActivitySuggestionRanker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/Project.h"

namespace {

constexpr double kSecondsPerDay = 86400;

// Titles typed by people and titles read from meeting windows differ in case and blanks.
std::string normalized(std::string_view text)
{
    std::string result;
    bool pendingBlank = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            pendingBlank = !result.empty();
            continue;
        }
        if (pendingBlank)
            result.push_back(' ');
        pendingBlank = false;
        result.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return result;
}

bool sameText(std::optional<std::string> const& a, std::optional<std::string> const& b)
{
    if (!a || !b)
        return false;
    auto left = normalized(*a);
    return !left.empty() && left == normalized(*b);
}

bool contains(std::optional<std::string> const& haystack, std::optional<std::string> const& needle)
{
    if (!haystack || !needle)
        return false;
    auto wanted = normalized(*needle);
    return !wanted.empty() && normalized(*haystack).find(wanted) != std::string::npos;
}

double evidence(TaskActivity const& entry, TaskActivityDescriptor::ProvenanceMetadata const& wanted)
{
    using Ranker = TaskActivitySuggestionRanker;
    auto const& had = entry.provenance;
    double score = 0;
    if (sameText(had.meetingTitle, wanted.meetingTitle))
        score += Ranker::kMeetingTitleWeight;
    if (sameText(had.calendarTitle, wanted.calendarTitle))
        score += Ranker::kCalendarTitleWeight;
    // An entry typed by hand carries no provenance, but its title often names the meeting.
    if (contains(entry.title, wanted.meetingTitle) || contains(entry.title, wanted.calendarTitle))
        score += Ranker::kEntryTitleWeight;
    if (sameText(had.meetingService, wanted.meetingService))
        score += Ranker::kMeetingServiceWeight;
    if (sameText(had.meetingApp, wanted.meetingApp))
        score += Ranker::kMeetingAppWeight;
    return score;
}

}

std::vector<TaskActivitySuggestionRanker::ProjectScore> TaskActivitySuggestionRanker::rankProjects(
    std::vector<TaskActivity> const& entries, TaskActivityDescriptor::ProvenanceMetadata const& provenance,
    TaskDuration const& duration, std::set<std::int64_t> const& eligibleProjectIDs)
{
    kit::Date reference = duration.referenceDate();
    kit::Date earliest = reference.addingTimeInterval(-kLookBackDays * kSecondsPerDay);
    std::map<std::int64_t, ProjectScore> scores;
    for (auto const& entry : entries) {
        if (!entry.projectID || entry.isDeleted() || !eligibleProjectIDs.contains(*entry.projectID))
            continue;
        if (entry.start < earliest || entry.start > reference)
            continue;
        double points = evidence(entry, provenance);
        if (points <= 0)
            continue;
        double ageInDays = reference.timeIntervalSince(entry.start) / kSecondsPerDay;
        double weight = std::exp2(-ageInDays / kHalfWeightDays);
        auto& score = scores[*entry.projectID];
        score.projectID = *entry.projectID;
        score.score += points * weight;
        score.newestEvidence = std::max(score.newestEvidence, entry.start);
    }
    std::vector<ProjectScore> ranked;
    for (auto const& [id, score] : scores)
        ranked.push_back(score);
    std::sort(ranked.begin(), ranked.end(), [](ProjectScore const& a, ProjectScore const& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.newestEvidence != b.newestEvidence)
            return a.newestEvidence > b.newestEvidence;
        return a.projectID < b.projectID;
    });
    return ranked;
}

kit::Result<std::optional<ProjectWrapper>> TaskActivitySuggestionRanker::suggestProjectBasedOnProvenanceMetadata(
    DatabaseReader const& db, TaskDuration const& taskActivityDuration,
    TaskActivityDescriptor::ProvenanceMetadata const& provenanceMetadata)
{
    if (provenanceMetadata.isEmpty())
        return std::optional<ProjectWrapper>();
    auto projects = Project::fetchAll(db);
    if (!projects)
        return projects.error();
    std::map<std::int64_t, Project> eligible;
    std::set<std::int64_t> eligibleIDs;
    for (auto const& project : *projects) {
        if (project.isArchived)
            continue;
        eligible.emplace(project.id, project);
        eligibleIDs.insert(project.id);
    }
    if (eligible.empty())
        return std::optional<ProjectWrapper>();

    kit::Date reference = taskActivityDuration.referenceDate();
    auto entries = TaskActivity::fetchInRange(db, reference.addingTimeInterval(-kLookBackDays * 86400.0),
        reference.addingTimeInterval(1), TaskActivity::IncludeDeleted::No);
    if (!entries)
        return entries.error();

    auto ranked = rankProjects(*entries, provenanceMetadata, taskActivityDuration, eligibleIDs);
    if (ranked.empty() || ranked.front().score < kMinimumScore)
        return std::optional<ProjectWrapper>();
    return std::optional<ProjectWrapper>(ProjectWrapper { eligible.at(ranked.front().projectID) });
}
