#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/TimelineHolder.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Observable.h"

class OngoingTaskActivityManager;
class PotentiallyMutableDatabase;

// What the unfiltered list reads besides the database; the defaults serve the main window.
struct UnfilteredActivityListDependencies {
    // The running timer, read in observer mode; one is made when none is given.
    std::shared_ptr<OngoingTaskActivityManager> ongoingTaskActivityManager {};
    // The keywords whose activities are hidden; by default the main program's setting,
    // followed as it changes.
    std::optional<kit::rx::Observable<std::vector<std::string>>> ignoredAppActivityKeywords {};
};

// Every activity of the window's date range, before search and filters: the app activities of
// the range as stored (from which the device button counts devices), the same with the device
// filter applied and the activities of ignored keywords removed, and the time entries, the
// running timer counting up to now. The range is read on the processing queue in batches that
// stop when the work is cancelled; the neighbouring ranges are read ahead on the prefetch queue;
// the database's change signal reads the range again, so that rows the tracker writes appear.
// Owned by the main window; its streams deliver on the main thread and replay their latest value.
class UnfilteredActivityListViewModel : public std::enable_shared_from_this<UnfilteredActivityListViewModel> {
    struct Private {
        explicit Private() = default;
    };

public:
    // How much time one batch of a read covers; the read checks for cancellation between batches.
    static constexpr double kBatchSeconds = 24 * 60 * 60;
    // While a timer runs, how often its entry is extended to now.
    static constexpr double kRunningTimerRefreshInterval = 60;
    // The neighbouring ranges kept read ahead, and the ranges kept from before.
    static constexpr std::size_t kCachedRanges = 4;

    using Dependencies = UnfilteredActivityListDependencies;

    // `deviceFilter`: none admits every device; otherwise only activities of the listed devices.
    static std::shared_ptr<UnfilteredActivityListViewModel> create(std::shared_ptr<PotentiallyMutableDatabase> db,
        kit::rx::Observable<DateRangeHolder> dateRange, kit::rx::Observable<std::optional<std::vector<Device>>> deviceFilter,
        std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks, std::shared_ptr<kit::OperationQueue> prefetchQueue,
        Dependencies dependencies = {});
    UnfilteredActivityListViewModel(Private, std::shared_ptr<PotentiallyMutableDatabase> db,
        std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks, std::shared_ptr<kit::OperationQueue> prefetchQueue,
        Dependencies dependencies);
    ~UnfilteredActivityListViewModel();

    kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> prefilteredAppActivities() const;
    kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> normalAppActivities() const;
    kit::rx::Observable<TimelineHolder<TaskActivity>> normalTaskActivities() const;
    // The range whose activities the streams hold (none before the first arrived).
    std::optional<DateRangeHolder> const& loadedRange() const { return m_loadedRange; }

    // What one read of a range gives.
    struct RangeContents {
        TimelineHolder<AppActivityWithStrings> appActivities;
        TimelineHolder<TaskActivity> taskActivities;
    };
    // Reads the range in batches of kBatchSeconds, giving none once `operation` is cancelled.
    static std::optional<RangeContents> readRange(PotentiallyMutableDatabase const& db, DateRangeHolder const& range,
        kit::Operation const& operation);

private:
    void bind(kit::rx::Observable<DateRangeHolder> dateRange, kit::rx::Observable<std::optional<std::vector<Device>>> deviceFilter);
    void setRange(DateRangeHolder const& range);
    void load(DateRangeHolder const& range);
    void didLoad(std::uint64_t generation, DateRangeHolder const& range, std::shared_ptr<RangeContents const> contents);
    void prefetchNeighbours(DateRangeHolder const& range);
    void databaseDidChange();
    void publishAppActivities();
    void publishTaskActivities();
    void scheduleRunningTimerRefresh();

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::shared_ptr<kit::OperationQueue> m_queue;
    std::shared_ptr<kit::OperationQueue> m_prefetchQueue;
    Dependencies m_dependencies;

    std::optional<DateRangeHolder> m_range;
    std::optional<DateRangeHolder> m_loadedRange;
    std::uint64_t m_generation = 0;
    // The read under way, until its result has been handed over.
    std::shared_ptr<kit::Operation> m_loading;
    bool m_readAgainAfterLoading = false;
    bool m_readAfterChangeScheduled = false;
    std::vector<std::shared_ptr<kit::Operation>> m_prefetching;
    std::uint64_t m_cacheGeneration = 0;
    // Ranges read ahead or before, newest last; emptied by every change of the database.
    std::vector<std::pair<DateRangeHolder, std::shared_ptr<RangeContents const>>> m_cache;
    std::shared_ptr<RangeContents const> m_contents;
    std::optional<std::vector<Device>> m_deviceFilter;
    bool m_hasDeviceFilter = false;
    std::vector<std::string> m_ignoredKeywords;

    kit::rx::BehaviorRelay<std::optional<TimelineHolder<AppActivityWithStrings>>> m_prefilteredAppActivities { std::nullopt };
    kit::rx::BehaviorRelay<std::optional<TimelineHolder<AppActivityWithStrings>>> m_normalAppActivities { std::nullopt };
    kit::rx::BehaviorRelay<std::optional<TimelineHolder<TaskActivity>>> m_normalTaskActivities { std::nullopt };
    kit::ScheduledWork m_runningTimerRefresh;
    kit::DisposeBag m_disposeBag;
};
