#include "frameworks/MoviraUI/BatchCreateTaskPreviewFactory.h"

#include <algorithm>

#include "frameworks/MoviraUI/ActivityMerger.h"
#include "frameworks/MoviraUI/QueuedComputation.h"
#include "kit/rx/CombineLatest.h"

namespace {

struct Span {
    kit::Date start;
    kit::Date end;
};

// The entries' union, in order.
std::vector<Span> coveredSpans(BatchCreateTaskPreviewFactory::TaskActivities const& entries)
{
    std::vector<Span> covered;
    for (auto const& entry : entries) {
        if (entry.end <= entry.start)
            continue;
        if (!covered.empty() && covered.back().end >= entry.start)
            covered.back().end = std::max(covered.back().end, entry.end);
        else
            covered.push_back({ entry.start, entry.end });
    }
    return covered;
}

// A stretch of recorded time that becomes one proposal.
struct Stretch {
    kit::Date start;
    kit::Date end;
    std::vector<AppActivityWithStrings> pieces;
};

}

std::optional<std::int64_t> BatchCreateTaskPreviewFactory::selectedProjectID(GroupingListElement::Elements const& selectedProjects)
{
    if (selectedProjects.size() != 1 || !selectedProjects[0])
        return std::nullopt;
    auto wrapper = selectedProjects[0]->projectWrapper();
    return wrapper ? wrapper->projectID() : std::nullopt;
}

std::optional<BatchCreateTaskPreviewFactory::BackgroundPreview> BatchCreateTaskPreviewFactory::makePreview(
    std::optional<std::int64_t> selectedProjectID, AppActivities const& appActivities, TaskActivities const& taskActivities,
    DateRangeHolder const& dateRange, kit::Operation const* operation)
{
    auto covered = coveredSpans(taskActivities);
    std::vector<Stretch> stretches;
    // Where the next stretch may begin: recorded time is taken once, overlapping activities of
    // two devices included.
    auto taken = dateRange.start;
    std::size_t next = 0;
    auto addPiece = [&](AppActivityWithStrings const& activity, kit::Date from, kit::Date to) {
        auto piece = activity;
        piece.activity.start = from;
        piece.activity.end = to;
        bool joins = !stretches.empty() && from.timeIntervalSince(stretches.back().end) <= kMaximumPause;
        // An entry between the stretch and the piece ends the stretch.
        if (joins && next > 0 && covered[next - 1].end > stretches.back().end)
            joins = false;
        if (!joins)
            stretches.push_back({ from, to, {} });
        stretches.back().end = std::max(stretches.back().end, to);
        stretches.back().pieces.push_back(std::move(piece));
    };
    for (std::size_t index = 0; index < appActivities.size(); ++index) {
        if (isCancelledAt(operation, index))
            return std::nullopt;
        auto const& activity = appActivities[index];
        auto from = std::max(activity.activity.start, taken);
        auto to = std::min(activity.activity.end, dateRange.end);
        if (to <= from)
            continue;
        taken = to;
        // The parts of [from, to) outside every entry.
        while (next < covered.size() && covered[next].end <= from)
            ++next;
        while (from < to) {
            if (next < covered.size() && covered[next].start <= from) {
                from = std::min(to, covered[next].end);
                if (covered[next].end <= to)
                    ++next;
                continue;
            }
            auto pieceEnd = next < covered.size() ? std::min(to, covered[next].start) : to;
            addPiece(activity, from, pieceEnd);
            from = pieceEnd;
        }
    }

    BackgroundPreview preview;
    for (auto const& stretch : stretches) {
        auto duration = stretch.end.timeIntervalSince(stretch.start);
        if (duration < kMinimumDuration)
            continue;
        TaskActivityDescriptor proposal;
        proposal.start = stretch.start;
        proposal.end = stretch.end;
        proposal.projectID = selectedProjectID ? selectedProjectID : ActivityMerger::guessAppropriateProject(stretch.pieces, duration);
        preview.totalDuration += duration;
        preview.proposedTaskActivities.push_back(std::move(proposal));
    }
    return preview;
}

kit::rx::Observable<BatchCreateTaskPreviewFactory::BackgroundPreview> BatchCreateTaskPreviewFactory::previewObservable(
    kit::rx::Observable<GroupingListElement::Elements> selectedProjects, kit::rx::Observable<AppActivities> appActivities,
    kit::rx::Observable<TaskActivities> taskActivities, kit::rx::Observable<DateRangeHolder> dateRange,
    std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks)
{
    struct Input {
        std::optional<std::int64_t> projectID;
        std::shared_ptr<AppActivities const> activities;
        std::shared_ptr<TaskActivities const> entries;
        DateRangeHolder range;
    };
    auto queue = std::move(queueForLongRunningTasks);
    return kit::rx::combineLatest(selectedProjects.map(&selectedProjectID).distinctUntilChanged(), std::move(appActivities),
        std::move(taskActivities), std::move(dateRange),
        [](std::optional<std::int64_t> const& projectID, AppActivities const& activities, TaskActivities const& entries,
            DateRangeHolder const& range) {
            return Input { projectID, std::make_shared<AppActivities const>(activities), std::make_shared<TaskActivities const>(entries),
                range };
        })
        .flatMapLatest([queue](Input const& input) {
            return computeOnQueue<BackgroundPreview>(queue, [input](kit::Operation const& operation) {
                return makePreview(input.projectID, *input.activities, *input.entries, input.range, &operation);
            });
        });
}
