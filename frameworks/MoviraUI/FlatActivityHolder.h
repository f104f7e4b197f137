#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraUI/ActivityHolder.h"
#include "frameworks/MoviraUI/ActivityTreeBuilder.h"
#include "frameworks/MoviraUI/BackgroundRebuilder.h"
#include "frameworks/MoviraUI/ColumnReport.h"
#include "frameworks/MoviraUI/FilteredTimelineHolder.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Rx.h"

class PotentiallyMutableDatabase;

// What a flat list of app activities groups by, in the order of the review cards' cases.
enum class FlatAppActivityGroupingMode : int {
    application = 0,
    windowTitle = 1,
    keyword = 2,
    location = 3,
};
std::string title(FlatAppActivityGroupingMode mode);
// The case's name ("application"), for content identifiers.
std::string description(FlatAppActivityGroupingMode mode);

// What one flat group stands for: an application, a window title, a keyword, or a location (a
// web site's host or a document's path).
struct FlatAppActivityGroupingModeNodeType {
    FlatAppActivityGroupingMode mode = FlatAppActivityGroupingMode::application;
    Application application {};
    std::string text {};
    // For a location: whether the text is a web site's host rather than a document's path.
    bool isWebSite = false;

    std::string plainStringRepresentation() const;
    bool operator==(FlatAppActivityGroupingModeNodeType const&) const = default;
};

// A row of a flat list that holds app activities.
class FlatActivityGroupProtocol {
public:
    virtual ~FlatActivityGroupProtocol() = default;
    virtual std::vector<ActivityEntry> appActivities() const = 0;
};

// One row of a flat list: the app activities of one application, title, keyword or location.
class FlatActivityGroup final : public ActivityListDisplayable, public FlatActivityGroupProtocol, public ExternallyLocatable {
public:
    // The group of the activities at `numbers` in `activities`.
    FlatActivityGroup(FlatAppActivityGroupingModeNodeType nodeType, std::shared_ptr<TimelineHolder<AppActivityWithStrings> const> activities,
        std::vector<std::uint32_t> numbers);
    // The same, with the activities' total duration and span already added up in their order.
    FlatActivityGroup(FlatAppActivityGroupingModeNodeType nodeType, std::shared_ptr<TimelineHolder<AppActivityWithStrings> const> activities,
        std::vector<std::uint32_t> numbers, double duration, std::optional<DateRangeHolder> dateRange);

    FlatAppActivityGroupingModeNodeType const& nodeType() const { return m_nodeType; }
    std::vector<ActivityEntry> appActivities() const override;
    std::optional<ExternalLocation> externalLocation() const override;

    std::optional<DateRangeHolder> dateRange() const override { return m_dateRange; }
    double duration() const override { return m_duration; }
    ActivityInfoPresentation presentation() const override;
    std::vector<ActivityEntry> ownActivities() const override { return appActivities(); }
    std::vector<ActivityEntry> activities() const override { return appActivities(); }
    std::vector<Predicate> predicates() const override;

private:
    FlatAppActivityGroupingModeNodeType m_nodeType;
    std::shared_ptr<TimelineHolder<AppActivityWithStrings> const> m_source;
    std::vector<std::uint32_t> m_numbers;
    double m_duration = 0;
    std::optional<DateRangeHolder> m_dateRange;
};

// The rows behind a flat activity list: the app activities grouped by one case of
// FlatAppActivityGroupingMode, longest first unless a sorting block says otherwise, groups below
// the duration threshold left out. Built on the queue while active, newest only, and delivered on
// the main thread through `data`. Owned by whoever prepares it.
class FlatActivityHolder final : public ActivityHolder, public std::enable_shared_from_this<FlatActivityHolder> {
public:
    using Group = std::shared_ptr<FlatActivityGroup>;
    // Answers whether the first row goes before the second.
    using SortingBlock = std::function<bool(FlatActivityGroup const&, FlatActivityGroup const&)>;

    // A review list's groups, or a column report's rows with their columns and context.
    struct ActivityList {
        std::vector<Group> groups;
        std::optional<ReportColumnGroupingWithContext> context;
        std::vector<std::shared_ptr<ReportRowGroup>> reportRows {};
    };

    static std::shared_ptr<FlatActivityHolder> make();

    // The activities are the presented timeline of the list model's filtered ones.
    void prepare(std::shared_ptr<PotentiallyMutableDatabase> const& db, FlatAppActivityGroupingMode grouping,
        rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivities, rx::Observable<double> durationThreshold, rx::Observable<bool> active,
        SortingBlock sortingBlock, std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks);

    // A column report: the holder shows each report the stream delivers (see ColumnReport.h for
    // makeColumnReportObservable and makeColumnReportWebObservable).
    void prepare(std::shared_ptr<PotentiallyMutableDatabase> const& db, rx::Observable<std::optional<ColumnReport>> activityList);

    rx::Observable<std::optional<ActivityList>> data() const { return m_data.asObservable(); }
    std::optional<ActivityList> activityListValue() const { return m_data.value(); }
    std::optional<std::vector<std::string>> visibleColumns() const override;
    std::vector<Item> children(Item const& item) const override;
    std::size_t deliveredRebuilds() const { return m_rebuilder->deliveredRebuilds(); }

    // The groups of one list, from any thread; none once `isCancelled` answers true.
    static std::optional<std::vector<Group>> makeGroups(FlatAppActivityGroupingMode grouping, AppActivityList const& activities,
        double durationThreshold, SortingBlock const& sortingBlock, std::function<bool()> const& isCancelled = {});

    struct Private { };
    explicit FlatActivityHolder(Private) { }

private:
    std::optional<BackgroundRebuilder::Work> makeRebuild();

    FlatAppActivityGroupingMode m_grouping = FlatAppActivityGroupingMode::application;
    SortingBlock m_sortingBlock;
    std::optional<AppActivityList> m_activities;
    std::optional<double> m_threshold;
    std::shared_ptr<BackgroundRebuilder> m_rebuilder;
    rx::BehaviorRelay<std::optional<ActivityList>> m_data { std::nullopt };
    rx::DisposeBag m_disposeBag;
};
